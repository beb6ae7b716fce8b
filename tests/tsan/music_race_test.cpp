// music_race_test [dir]: the music lock under ThreadSanitizer. Runs from dir (default: the
// current folder), which must hold data/skarvelin.mod.
//
// The music starts exactly as the game starts it (start_music: the module, a real player and
// the library's timer polling it 10 times a second). A second thread then polls as fast as it
// can while the main thread turns the volume, switches the music off and on again; a third
// thread stands in for the sound card and mixes the player's stream into nothing, so every
// poll really renders music. Built with -fsanitize=thread: any unguarded access to the
// player's flag or pointer ends the run with TSan's exit code. Afterwards it checks what the
// lock is for: while the music is off the player does not move, and it goes on when it is
// switched back on.
//
// Without a display or sound card the library's "no system" driver has no timer, no mutexes
// and a sound driver whose voices never play; the test lends it the library's own pthread
// timer, pthread mutexes and a sound driver built on the library's software mixer.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <pthread.h>
#include <unistd.h>

#include <aldumb.h>
#include <allegro.h>
#include <allegro/internal/aintern.h>

#include "audio/music.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SILENT_MIXER_ID = AL_ID('S', 'I', 'L', 'M');
constexpr int MIX_RATE = 22050;
constexpr int MIX_FRAMES = 512;                           // stereo frames per mix
constexpr auto MIX_PAUSE = std::chrono::milliseconds(2);  // mixes ~11x faster than real time
constexpr auto RACE_TIME = std::chrono::milliseconds(1500);  // the race lasts at least this
constexpr long RACE_ROUNDS = 2000;  // and at least this many volume/off/on rounds
constexpr long MIN_RACE_POLLS = 2000;
constexpr long MIN_RACE_MUSIC = 65536L;  // a second: more than the player's start-up fill
constexpr auto SETTLE_TIME = std::chrono::milliseconds(400);  // several timer polls

int failures = 0;

// Reports a failed check. Called by main.
void check(bool ok, const char *what) {
    if (!ok) {
        std::printf("FAIL: %s\n", what);
        ++failures;
    }
}

// ---- the library's "no system" driver, lent what the music needs --------------------------

// A recursive pthread mutex for the library's mixer and timer. Lent to system_none.
void *create_mutex() {
    auto *m = new pthread_mutex_t;
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(m, &attr);
    pthread_mutexattr_destroy(&attr);
    return m;
}

// Frees a mutex made by create_mutex. Lent to system_none.
void destroy_mutex(void *m) {
    pthread_mutex_destroy(static_cast<pthread_mutex_t *>(m));
    delete static_cast<pthread_mutex_t *>(m);
}

// Locks a mutex made by create_mutex. Lent to system_none.
void lock_mutex(void *m) { pthread_mutex_lock(static_cast<pthread_mutex_t *>(m)); }

// Unlocks a mutex made by create_mutex. Lent to system_none.
void unlock_mutex(void *m) { pthread_mutex_unlock(static_cast<pthread_mutex_t *>(m)); }

_DRIVER_INFO timer_drivers_list[] = {
    {TIMERDRV_UNIX_PTHREADS, &timerdrv_unix_pthreads, TRUE},  // the library's timer thread
    {0, nullptr, 0},
};

// The timer drivers on offer: the library's pthread timer. Lent to system_none.
_DRIVER_INFO *timer_drivers() { return timer_drivers_list; }

int silent_init(int input, int voices);

// The library's software mixer with nothing behind it: mix_into_nothing plays the card.
DIGI_DRIVER silent_mixer = {
    SILENT_MIXER_ID, "", "", "Silent mixer",
    0, 0, MIXER_MAX_SFX, MIXER_DEF_SFX,
    [](int) { return TRUE; },  // detect: always there
    silent_init,
    [](int) { _mixer_exit(); },  // exit
    nullptr, nullptr,            // no mixer volume
    nullptr, nullptr, nullptr,   // no direct buffer access
    _mixer_init_voice, _mixer_release_voice, _mixer_start_voice, _mixer_stop_voice,
    _mixer_loop_voice,
    _mixer_get_position, _mixer_set_position,
    _mixer_get_volume, _mixer_set_volume, _mixer_ramp_volume, _mixer_stop_volume_ramp,
    _mixer_get_frequency, _mixer_set_frequency, _mixer_sweep_frequency,
    _mixer_stop_frequency_sweep,
    _mixer_get_pan, _mixer_set_pan, _mixer_sweep_pan, _mixer_stop_pan_sweep,
    _mixer_set_echo, _mixer_set_tremolo, _mixer_set_vibrato,
    0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // no recording
};

// Sets the mixer up for 16-bit stereo at 22050 Hz. Called by install_sound.
int silent_init(int input, int voices) {
    if (input) return -1;
    _sound_freq = MIX_RATE;
    _sound_stereo = TRUE;
    _sound_bits = 16;
    silent_mixer.voices = voices;
    return _mixer_init(MIX_FRAMES * 2, MIX_RATE, TRUE, TRUE, &silent_mixer.voices);
}

_DRIVER_INFO digi_drivers_list[] = {
    {SILENT_MIXER_ID, &silent_mixer, TRUE},
    {0, nullptr, 0},
};

// The sound drivers on offer: the silent mixer. Lent to system_none.
_DRIVER_INFO *digi_drivers() { return digi_drivers_list; }

// Brings the library up with no display, the lent timer and mutexes and the silent mixer.
// Called by main.
bool start_library() {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return false;
    system_driver->create_mutex = create_mutex;
    system_driver->destroy_mutex = destroy_mutex;
    system_driver->lock_mutex = lock_mutex;
    system_driver->unlock_mutex = unlock_mutex;
    system_driver->timer_drivers = timer_drivers;
    system_driver->digi_drivers = digi_drivers;
    if (install_timer() != 0) return false;
    return install_sound(SILENT_MIXER_ID, MIDI_NONE, nullptr) == 0;
}

std::atomic<bool> card_on{true};

// The sound card: mixes the playing voices into a buffer nobody hears until told to stop.
// Runs on its own thread, started by main.
void mix_into_nothing() {
    std::vector<short> out(MIX_FRAMES * 2);
    while (card_on.load()) {
        _mix_some_samples(reinterpret_cast<uintptr_t>(out.data()), 0, TRUE);
        std::this_thread::sleep_for(MIX_PAUSE);
    }
}

// Where the player is in the song, read while the music is off so no poll touches it.
// Called by main.
long position_while_off() {
    music_off();
    return al_duh_get_position(music_player);
}

} // namespace

int main(int argc, char **argv) {
    if (argc > 1 && chdir(argv[1]) != 0) {
        std::printf("FAIL: cannot enter %s\n", argv[1]);
        return 1;
    }
    if (!start_library()) {
        std::printf("FAIL: the library, its timer or the silent mixer did not start: %s\n",
                    allegro_error);
        return 1;
    }
    std::thread card(mix_into_nothing);
    start_music();
    if (music_player == nullptr) {
        std::printf("FAIL: no music player (is data/skarvelin.mod there?)\n");
        card_on = false;
        card.join();
        return 1;
    }

    // The race: fast polls on one thread, volume and off/on on this one, the timer's polls
    // in between.
    std::atomic<bool> racing{true};
    std::atomic<long> polls{0};
    std::thread poller([&] {
        while (racing.load()) {
            music_poll();
            ++polls;
            std::this_thread::yield();  // a tight loop would starve the other thread's lock
        }
    });
    long rounds = 0;
    const Clock::time_point end = Clock::now() + RACE_TIME;
    while (rounds < RACE_ROUNDS || Clock::now() < end) {
        music_volume = static_cast<int>(rounds % 101);
        apply_music_volume();
        if (rounds % 4 == 3) {
            music_off();
        } else {
            music_on();
        }
        ++rounds;
        std::this_thread::yield();
    }
    racing = false;
    poller.join();
    std::printf("race: %ld volume/off/on rounds against %ld polls\n", rounds, polls.load());
    check(polls.load() >= MIN_RACE_POLLS, "the polling thread hardly ran");

    // What the lock is for: off stops the music where it is, on lets it go on from there.
    const long at_off = position_while_off();
    std::printf("music played during the race: %.2f s\n", at_off / 65536.0);
    check(at_off >= MIN_RACE_MUSIC, "the polls did not play the music");
    std::this_thread::sleep_for(SETTLE_TIME);
    const long still = al_duh_get_position(music_player);
    check(still == at_off, "the music moved while it was off");
    music_on();
    std::this_thread::sleep_for(SETTLE_TIME);
    const long later = position_while_off();
    std::printf("off %.2f s: %.2f s after resting, %.2f s after switching on again\n",
                at_off / 65536.0, still / 65536.0, later / 65536.0);
    check(later > still, "the music did not go on after switching on");

    card_on = false;
    card.join();
    if (failures > 0) {
        std::printf("%d check(s) failed\n", failures);
        return 1;
    }
    std::printf("music lock: no race found\n");
    return 0;
}

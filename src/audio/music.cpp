// Background music through the module player, and the volume settings.
#include "audio/music.h"

#include <cstdlib>
#include <mutex>

#include <aldumb.h>
#include <allegro.h>

#include "display/asset_list.h"
#include "platform/data_folder.h"

DUH *music_module = nullptr;
AL_DUH_PLAYER *music_player = nullptr;
int music_playing = 1;
int music_volume = 50;
int effects_volume = 50;
int sample_volume = 200;

namespace {

constexpr const char *MUSIC_FILE = MUSIC_PATH;
constexpr int MUSIC_CHANNELS = 2;
constexpr float MUSIC_START_VOLUME = 0.7f;
constexpr long MUSIC_BUFFER_FRAMES = 8192;
constexpr int MUSIC_RATE = 22050;
constexpr int MUSIC_POLLS_PER_SECOND = 10;

// Serializes every call on the player, and every change of music_playing,
// between the game thread and the timer thread. Held for one call at a time.
std::mutex music_lock;

} // namespace

// Timer callback: keeps the player's buffer filled while the music is on.
void music_poll() {
    std::lock_guard<std::mutex> lock(music_lock);
    if (music_playing && music_player) al_poll_duh(music_player);
}
END_OF_FUNCTION(music_poll)

void music_off() {
    std::lock_guard<std::mutex> lock(music_lock);
    if (music_player) al_pause_duh(music_player);
    music_playing = 0;
}

void music_on() {
    std::lock_guard<std::mutex> lock(music_lock);
    if (music_player) al_resume_duh(music_player);
    music_playing = 1;
}

void start_music() {
    atexit(&dumb_exit);
    dumb_register_stdfiles();
    dumb_resampling_quality = 2;
    // The quick load leaves out the module player's run through the whole
    // song to note where each stretch of it starts, which only seeking and
    // the song's length need; the game plays it from the start, sample for
    // sample the same, and start-up is done a third sooner.
    music_module = dumb_load_mod_quick(data_file(MUSIC_FILE));
    if (music_module)
        music_player = al_start_duh(music_module, MUSIC_CHANNELS, 0, MUSIC_START_VOLUME,
                                    MUSIC_BUFFER_FRAMES, MUSIC_RATE);
    LOCK_FUNCTION(music_poll);
    install_int_ex(music_poll, BPS_TO_TIMER(MUSIC_POLLS_PER_SECOND));
}

void apply_music_volume() {
    // The setting is kept as read; only the gain handed to the player is
    // bounded, so a hand-edited value cannot blow up the mix.
    float gain = music_volume / 100.0f;
    if (gain < 0.0f) gain = 0.0f;
    if (gain > 1.0f) gain = 1.0f;
    std::lock_guard<std::mutex> lock(music_lock);
    if (music_player) al_duh_set_volume(music_player, gain);
}

int sample_volume_for(int effects_setting) { return static_cast<int>(effects_setting / 2.55); }

// The 60-per-second frame tick and the screens' fixed sleeps.
#include "platform/pacing.h"

#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <unistd.h>

#include <allegro.h>

namespace {

constexpr int TICK_HZ = 60;  // the handheld's refresh rate

bool sleeps_enabled = true;  // off in headless runs
constexpr long WATCH_SLICE_US = 20000;   // a sleep's slice between two looks of the watcher
void (*sleep_watcher)() = nullptr;       // runs between slices of a sleep, or null

// The timer thread counts ticks; the game thread sleeps until the next one.
bool tick_running = false;
std::mutex tick_mutex;
std::condition_variable tick_cv;
unsigned ticks = 0;       // guarded by tick_mutex
unsigned ticks_seen = 0;  // last tick a frame went out on (game thread only)

// Timer callback, 60 times a second: wakes a waiting flip.
void frame_tick() {
    {
        std::lock_guard<std::mutex> lock(tick_mutex);
        ++ticks;
    }
    tick_cv.notify_one();
}
END_OF_FUNCTION(frame_tick)

} // namespace

void start_frame_tick() {
    if (tick_running) return;
    LOCK_FUNCTION(frame_tick);
    if (install_int_ex(frame_tick, BPS_TO_TIMER(TICK_HZ)) == 0) tick_running = true;
}

void wait_for_frame_tick() {
    if (!tick_running) return;
    std::unique_lock<std::mutex> lock(tick_mutex);
    tick_cv.wait(lock, [] { return ticks != ticks_seen; });
    ticks_seen = ticks;
}

void screen_sleep_us(long us) {
    if (!sleeps_enabled || us <= 0) return;
    if (!sleep_watcher) {
        usleep(static_cast<useconds_t>(us));
        return;
    }
    while (us > 0) {
        const long slice = us < WATCH_SLICE_US ? us : WATCH_SLICE_US;
        usleep(static_cast<useconds_t>(slice));
        us -= slice;
        sleep_watcher();
    }
}

void set_sleep_watcher(void (*watcher)()) { sleep_watcher = watcher; }

void yield_processor() {
    if (sleeps_enabled) sched_yield();
}

void set_screen_sleeps(bool enabled) { sleeps_enabled = enabled; }

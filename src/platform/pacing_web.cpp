// The browser's frame tick and the screens' sleeps: every wait gives the
// browser its turn (web_allegro_wait), where the keys come in, the timer
// callbacks run and the sound is mixed. The browser has one thread: a wait
// that did not yield would freeze the page.
#include "platform/pacing.h"

#include <web_allegro.h>

namespace {

bool sleeps_enabled = true;              // off in headless runs
constexpr long WATCH_SLICE_US = 20000;   // a sleep's slice between two looks of the watcher
void (*sleep_watcher)() = nullptr;       // runs between slices of a sleep, or null
bool tick_running = false;

} // namespace

// The animation frame is the tick: nothing to start but the flag.
void start_frame_tick() { tick_running = true; }

// Waits for the browser's next animation frame. Called by flip_page.
void wait_for_frame_tick() {
    if (tick_running) web_allegro_wait_frame();
}

void screen_sleep_us(long us) {
    if (!sleeps_enabled || us <= 0) return;
    while (us > 0) {
        const long slice = us < WATCH_SLICE_US ? us : WATCH_SLICE_US;
        web_allegro_wait(static_cast<unsigned>((slice + 999) / 1000));
        us -= slice;
        if (sleep_watcher) sleep_watcher();
    }
}

void set_sleep_watcher(void (*watcher)()) { sleep_watcher = watcher; }

// The menus' busy loops: one turn of the browser each pass.
void yield_processor() {
    if (sleeps_enabled) web_allegro_wait(0);
}

void set_screen_sleeps(bool enabled) { sleeps_enabled = enabled; }

// The once-a-second frame-rate snapshot (option -F).
#include "shell/timers.h"

#include <allegro.h>

int fps_display = 0;
std::atomic<int> frame_count{0};
std::atomic<int> fps{0};

namespace {

// Timer callback: the last second's count, and a fresh count, in one step.
void fps_snapshot() { fps = frame_count.exchange(0); }
END_OF_FUNCTION(fps_snapshot)

} // namespace

void install_fps_timer() {
    if (!fps_display) return;
    LOCK_FUNCTION(fps_snapshot);
    install_int_ex(fps_snapshot, BPS_TO_TIMER(1));
}

void count_frame() {
    if (fps_display) frame_count.fetch_add(1);
}

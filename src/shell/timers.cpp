// The once-a-second frame-rate snapshot (option -F).
#include "shell/timers.h"

#include <allegro.h>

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

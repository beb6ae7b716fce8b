// The frame-rate counters of option -F.
#include "state/frame_rate.h"

int fps_display = 0;
std::atomic<int> frame_count{0};
std::atomic<int> fps{0};

void count_frame() {
    if (fps_display) frame_count.fetch_add(1);
}

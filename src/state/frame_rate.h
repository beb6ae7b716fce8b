// The frame-rate counters of option -F, shared by the HUD (which counts and
// draws) and the shell's once-a-second timer (which takes the snapshot).
#pragma once

#include <atomic>

extern int fps_display;               // 1 with option -F: count frames, draw the bar
extern std::atomic<int> frame_count;  // frames of play since the last snapshot
extern std::atomic<int> fps;          // frames counted in the last whole second

// Counts one frame of play when fps_display is set. Called by the HUD step.
void count_frame();

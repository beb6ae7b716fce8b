// The frame-rate measurement timer (option -F).
#pragma once

#include <atomic>

extern int fps_display;               // 1 with option -F: count frames, draw the bar
extern std::atomic<int> frame_count;  // frames of play since the last snapshot
extern std::atomic<int> fps;          // frames counted in the last whole second

// Installs the once-a-second snapshot when fps_display is set. Called by startup.
void install_fps_timer();

// Counts one frame of play when fps_display is set. Called by the HUD step.
void count_frame();

// The frame-rate measurement timer (option -F); the counters it fills are
// in the game's shared state.
#pragma once

#include "state/frame_rate.h"

// Installs the once-a-second snapshot when fps_display is set. Called by startup.
void install_fps_timer();

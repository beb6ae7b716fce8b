// The per-frame alien update.
#pragma once

#include <allegro.h>

extern int fire_gate;  // this frame's firing threshold; slots above it may fire

// Moves, draws, tests and fires every alien slot, runs the wave rule and
// returns the live count. Called once per frame by the frame loop.
int landers(BITMAP *page, int cam_x, int cam_y);

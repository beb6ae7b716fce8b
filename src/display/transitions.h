// Screen transitions: fades and the start-up grid.
#pragma once

#include <allegro.h>

// Blends the w x h region of src at (sx, sy) onto the screen over a few
// frames, leaving the trans blender at its last alpha. Called at level starts.
void fade_in(BITMAP *src, int sx, int sy, int w, int h, int step);

// Darkens the 320x240 picture in bmp toward black over a few frames.
// Called after a lost life, at game over and by the screens.
void fade_out(BITMAP *bmp, int step);

// Draws a grid of lines every `step` pixels plus the right and bottom edges.
// Called at start-up behind the progress squares.
void draw_grid(BITMAP *bmp, int colour, int step);

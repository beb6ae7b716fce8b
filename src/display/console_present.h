// The console's scaled present: a 16-bit page shown on a frame buffer of its
// own mode, every pixel converted to the frame buffer's own layout (the bit
// fields the driver reports) and made a square block of a whole number of
// pixels. Frame buffers lay their colours out as they like: the kernel's
// virtual one puts red at bit 0 at every depth, a display card's usually at
// bit 16; a 16-bit one may even be 1-5-5-5.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "display/window_scale.h"

// Where one colour lies in a frame buffer's pixel.
struct ColourField {
    int offset;  // its lowest bit
    int length;  // its bits; 0 for none
};

// A frame buffer's pixel as its driver reports it.
struct PixelLayout {
    int depth;                      // bits a pixel: 16, 24 or 32 here
    ColourField red, green, blue;   // the three colours
    ColourField alpha;              // what the driver calls transparency (left 0)
};

// The 5-6-5 layout with red on top, which pages and pictures are drawn in.
constexpr PixelLayout PAGE_LAYOUT = {16, {11, 5}, {5, 6}, {0, 5}, {0, 0}};

// Whether a 16-bit page can be shown in `layout`: a depth of 16, 24 or 32 and
// three colours of 1 to 8 bits each, inside the pixel and apart. Asked by
// the console's screen before it opens a fixed frame buffer.
bool console_layout_supported(const PixelLayout &layout);

// Whether `layout` is a 16-bit 5-6-5 the library can draw in straight: green
// in the middle, red and blue at either end, no alpha. Asked by the
// console's screen of the mode the driver gave for the game's own.
bool layout_is_5_6_5(const PixelLayout &layout);

// Makes every later present convert to `layout` (one that
// console_layout_supported accepts) and write every row again. Called by the
// console's screen when it opens a fixed frame buffer, and by tests.
void use_console_layout(const PixelLayout &layout);

// Makes the next present write every row: the target may have lost its
// picture (a switch to another console and back). Called by the console's
// screen.
void forget_console_rows();

// A page colour (5-6-5, red on top) as a pixel of the layout in use: the
// colour the desktop's window shows, each of its 8-bit colours cut to the
// field's length. Used by the present and tests.
uint32_t console_pixel(uint16_t colour);

// Shows the rows of a 320x240 16-bit `page` that differ from the page last
// shown, scaled by `factor` (1..8) at (x, y) on `target` (a bitmap of the
// layout's depth that the scaled page fits in wholly), each target pixel
// written once and never read back: a frame buffer's memory is slow to read.
// Returns the rows written. Called by the console's flip and tests.
RowSpan present_console_rows(BITMAP *page, BITMAP *target, int factor, int x, int y);

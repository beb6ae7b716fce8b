// The handheld's screen: a Linux frame buffer driven by the library's console
// driver. The handheld's own frame buffer takes 320x240 at 16 bits on a large
// virtual screen that holds the pages and pans between them. Many of today's
// handhelds give instead a frame buffer fixed at the panel's own mode (often
// 32 bits); there the game draws into one 16-bit memory page and shows it
// scaled by a whole number, centred on black, as the desktop window does.
#pragma once

#include <allegro.h>

// Opens the handheld's screen: 320x240 at 16 bits laid out 5-6-5 on a
// virtual screen of virtual_w x virtual_h; where the frame buffer cannot take
// that mode, its own mode (any layout of 16, 24 or 32 bits) with the page
// shown scaled, saying so in one line (the default page mode 2 becomes 1,
// since the pages cannot live in a screen of another mode, and says so too).
// 0 on success, else what the library returned for the handheld's mode, or
// -1 for a layout the game cannot draw in, with allegro_error saying why and
// the console back in text mode. Called by startup.
int open_handheld_screen(int virtual_w, int virtual_h);

// Whether the page is shown scaled on a frame buffer of a fixed mode.
// Called by flip_page.
bool console_page_scaled();

// Shows the page scaled and centred on the fixed frame buffer in its own
// layout, writing only the rows that changed since the last time. Called by
// flip_page.
void present_scaled_console_page(BITMAP *page);

// Whether the screen can wait for the display's retrace. A frame buffer that
// cannot (many cannot, the kernel's virtual one among them) would leave the
// library counting a made-up 70 Hz retrace, twice more at every page shown,
// so the game is paced by the 60 Hz clock there instead. True for any screen
// but a frame buffer. Called by start_frame_pacing.
bool screen_has_retrace();

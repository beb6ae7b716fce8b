// The browser's screen: the page's canvas through the library's browser
// driver (web/allegro/), 320x240 at 16 bits on a virtual screen of memory
// that holds the pages, which flip by scrolling as the handheld's do. The
// page scales the canvas itself, so the game never draws it scaled.
#include "display/console_screen.h"

#include "display/pages.h"
#include "display/window_scale.h"

// Opens the canvas; 0 on success, else the library's error. Called by startup.
int open_handheld_screen(int virtual_w, int virtual_h) {
    set_color_depth(16);
    const int err = set_gfx_mode(GFX_AUTODETECT, SCREEN_W_PX, SCREEN_H_PX, virtual_w, virtual_h);
    lay_out_16_bit_colours();
    return err;
}

// The page's CSS scales the canvas: never scaled here. Called by flip_page.
bool console_page_scaled() { return false; }

// Never called (console_page_scaled is false); harmless if it were.
void present_scaled_console_page(BITMAP *) {}

// No retrace of the screen's own: the frame tick (pacing_web.cpp) waits
// for the browser's animation frame at each flip, as the desktop's tick
// does. A retrace wait would come on top of it where a screen waits for the
// retrace before it draws and flips (the title), halving its pace. Called by
// start_frame_pacing.
bool screen_has_retrace() { return false; }

// The handheld's screen, on Windows: there is no Linux frame buffer, so the
// screen start-up falls back to when no window opens is the library's own
// full screen (DirectDraw), page-flipped on a virtual screen as the
// handheld's is.
#include "display/console_screen.h"

#include "display/pages.h"

int open_handheld_screen(int virtual_w, int virtual_h) {
    set_color_depth(16);
    return set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, SCREEN_W_PX, SCREEN_H_PX, virtual_w, virtual_h);
}

// The page is never shown scaled on a frame buffer here.
bool console_page_scaled() { return false; }

// Never called: console_page_scaled is always false.
void present_scaled_console_page(BITMAP *) {}

// DirectDraw waits for the display's retrace itself.
bool screen_has_retrace() { return true; }

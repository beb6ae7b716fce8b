// The window in a browser: there is none of the game's own. The canvas is
// the screen (console_screen_web.cpp), and the page handles full screen
// (F11, Alt+Enter and its button go to the Fullscreen API there).
#include "display/window_mode.h"

#include <emscripten.h>

#include "display/pages.h"

// No window: false, and startup opens the canvas as the handheld's screen.
bool open_game_window(int, bool) { return false; }

// Never called without a window; drawing nothing keeps it harmless.
void present_page(BITMAP *) {}

// The page takes F11 and Alt+Enter: the game never sees them as its own.
bool full_screen_keys_down() { return false; }

// Never pressed for the game (the page switches full screen itself).
bool full_screen_key_pressed() { return false; }

// The page switches full screen; the game's mode stays as it is.
bool switch_full_screen(bool) { return false; }

// The page's tab hidden or the page without the focus (1: back again), as
// the desktop window's focus changes: play pauses as it does there. Called
// by the page's listeners (visibilitychange, blur, focus).
extern "C" EMSCRIPTEN_KEEPALIVE void web_focus_changed(int has_focus) {
    if (has_focus) report_focus_back();
    else report_focus_lost();
}

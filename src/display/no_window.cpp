// The window for a machine without a desktop: the handheld build, whose
// Allegro has only the Linux console and its frame buffer. There is no window
// to open, so start-up goes on to the handheld's full screen, and the keys
// that switch a desktop window to full screen and back do nothing there.
#include "display/window_mode.h"

// No desktop, no window: false, and startup's open_screen asks for the frame
// buffer's full screen instead.
bool open_game_window(int, bool) { return false; }

// Never called without a window (flip_page shows pages on the screen
// itself); drawing nothing keeps it harmless if it ever were.
void present_page(BITMAP *) {}

// F11 and Alt+Enter switch nothing on the handheld: never held. The
// desktop's full_screen_key_pressed asks it; the handheld's below answers
// without asking, so nothing calls it here.
bool full_screen_keys_down() { return false; }

// F11 and Alt+Enter switch nothing on the handheld: never pressed. Called by
// the display at every flip and every wait for input.
bool full_screen_key_pressed() { return false; }

// There is no window to switch to or from: false, the mode stays as it is.
// Called by the display when full_screen_key_pressed, which it never is here.
bool switch_full_screen(bool) { return false; }

// The desktop window and full screen. Full screen is the same window grown
// to the desktop's size and handed to the window manager as a full-screen
// window, so the monitor keeps its own video mode; the page is shown at the
// largest whole scale that fits, centred on black.
#pragma once

#include <allegro.h>

// Opens the game's window, full screen or at `scale` (then at scale 1 if that
// fails), in the desktop's own colour depth where the page can be converted
// to it in one pass; false when no window opens. Called once by startup.
bool open_game_window(int scale, bool full_screen);

// Shows the page in the window at the view's scale and place: scaled and
// converted straight into the window's own picture, which then goes to the
// desktop in one piece. Called by flip_page.
void present_page(BITMAP *page);

// Whether F11 or Alt+Enter, the keys that switch the screen, are held now.
// Called by full_screen_key_pressed.
bool full_screen_keys_down();

// Whether F11 or Alt+Enter went down since the last call (one answer per
// press). Called by the display at every flip and every wait for input.
bool full_screen_key_pressed();

// Switches between the window and full screen and saves the choice in the
// settings file at once; false (still in the old mode) when the new one
// cannot open. The caller sets up and redraws the window afterwards. Called
// by the display when full_screen_key_pressed.
bool switch_full_screen(bool full_screen);

// The desktop window and full screen. Full screen is the same window grown
// to the desktop's size and handed to the window manager as a full-screen
// window, so the monitor keeps its own video mode; the page is shown at the
// largest whole scale that fits, centred on black.
#pragma once

#include <allegro.h>

constexpr const char *WINDOW_SECTION = "window";        // settings file section
constexpr const char *FULL_SCREEN_KEY = "fullscreen";   // 0: a window, 1: full screen

// Where and how large the window shows the page.
struct WindowView {
    int scale;         // window pixels per page pixel, each way
    int x, y;          // the scaled page's top-left corner in the window
    int depth;         // the window's colour depth (the page is converted to it)
    bool full_screen;  // the window covers the desktop
};

extern WindowView window_view;  // set by open_game_window and switch_full_screen

// The view of a page at `scale` in a window of w x h: centred, or at the
// top-left when it does not fit. Used by the window's set-up and by tests.
WindowView centred_view(int w, int h, int scale, int depth, bool full_screen);

// What a settings value of fullscreen asks for: 1 full screen, 0 a window,
// -1 anything else (null, empty, other text). Used by startup.
int parse_full_screen_setting(const char *text);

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

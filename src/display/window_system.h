// What each desktop's own window file (window_mode.cpp for X11,
// window_mode_windows.cpp for Windows) gives the switching code of
// window_switch.cpp, which is the same on every desktop.
#pragma once

// Opens the window full screen at the desktop's size, or at `scale` (then at
// scale 1 if that fails), in `depth`, and sets window_view; false when it
// cannot. Called by open_game_window and switch_full_screen.
bool open_window_mode(bool full_screen, int scale, int depth);

// What every newly opened mode needs on this desktop (the title, black
// borders, the pointer hidden or the switching keys let go). Called after
// each open_window_mode that succeeded.
void finish_window_mode();

// Called before the window leaves full screen, for a desktop that must be
// told first.
void before_leaving_full_screen();

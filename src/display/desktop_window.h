// What opening and showing the game's window asks of the desktop it is on,
// one file for each: desktop_window_x11.cpp (Linux's X11 desktops, through
// their window manager) and desktop_window_windows.cpp (the library's GDI
// window on Windows). Which mode, depth and scale to open, in what order to
// fall back, the keys that switch and the saving of the choice are the same
// on every desktop (window_mode.cpp). Each file also holds present_page of
// window_mode.h, which is the desktop's own from end to end.
#pragma once

// Gets the desktop ready before the game's first window opens. Called once
// by open_game_window.
void prepare_desktop();

// Opens (or resizes: the library keeps its one window) the window at w x h
// in `depth`, full screen over the whole desktop or as a framed window; the
// game's own bitmaps stay 16-bit. 0 on success. Called by window_mode for
// every mode it tries.
int open_desktop_window(int w, int h, int depth, bool full_screen);

// Tells the desktop that the window leaves full screen, before the window
// mode opens. Called by switch_full_screen.
void leave_full_screen();

// What the desktop needs after every newly opened mode, once the title is
// set and before the next page is shown whole. Called by window_mode's
// finish_mode.
void finish_desktop_window();

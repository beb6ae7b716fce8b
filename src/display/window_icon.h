// The icon and the name the desktop shows for the game's window, handed to
// the library before it makes the window. X11 desktops take both from the
// library (window_icon_x11.cpp); Windows takes the icon from the program's
// resources, and the handheld has no window (window_icon.cpp).
#pragma once

// Gives the window that the library will make its icon, name and class.
// Called by main before anything else.
void name_game_window();

// The window's icon and name where the library has nothing to be told:
// Windows shows the icon of the program's resources (skarvelin.rc) and names
// the window by its title, and the handheld has no window.
#include "display/window_icon.h"

// Nothing to hand over. Called by main.
void name_game_window() {}

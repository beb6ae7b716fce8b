// The window's icon and name on X11 desktops.
#include "display/window_icon.h"

#include <allegro.h>
#include <xalleg.h>

// The window's icon as XPM data, drawn by the image generator from the ship
// sprite (generated/skarvelin_icon.xpm.h); the library shows allegro_icon on
// the window it makes.
#include "skarvelin_icon.xpm.h"
extern "C" void *allegro_icon;

namespace {

// The window's name and class: the desktop entry's StartupWMClass is the
// class, so a dock groups the window with the menu entry (the library's own
// would say "allegro").
constexpr const char *WINDOW_NAME = "skarvelin";
constexpr const char *WINDOW_CLASS = "Skarvelin";

} // namespace

void name_game_window() {
    allegro_icon = const_cast<char **>(skarvelin_icon_xpm);
    xwin_set_window_name(WINDOW_NAME, WINDOW_CLASS);
}

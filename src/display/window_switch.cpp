// Opening the game's window in the best depth the desktop takes, and the
// F11 / Alt+Enter switch between the window and full screen: the same rules on
// every desktop, over the desktop's own window file (window_system.h).
#include "display/window_mode.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>

#include "display/window_scale.h"
#include "display/window_system.h"
#include "platform/settings_file.h"

namespace {

int window_scale_wanted = 1;    // the window's scale when not full screen
bool toggle_keys_down = false;  // F11 or Alt+Enter held at the last look

} // namespace

bool open_game_window(int scale, bool full_screen) {
    window_scale_wanted = scale;
    // Pages are converted to the desktop's own depth in one pass where that
    // can be done, so the library hands the frame to the desktop unchanged;
    // anywhere else the window is 16-bit and the library converts.
    const int desktop = desktop_color_depth();
    const int depth = desktop != 16 && direct_scale_depth(desktop) ? desktop : 16;
    auto open = [scale](bool full, int d) { return open_window_mode(full, scale, d); };
    const bool opened = open(full_screen, depth) || (full_screen && open(false, depth)) ||
                        (depth != 16 && (open(full_screen, 16) || open(false, 16)));
    if (opened) finish_window_mode();
    return opened;
}

bool full_screen_keys_down() {
    const bool alt = key[KEY_ALT] || key[KEY_ALTGR];
    return key[KEY_F11] || (alt && (key[KEY_ENTER] || key[KEY_ENTER_PAD]));
}

bool full_screen_key_pressed() {
    const bool down = full_screen_keys_down();
    const bool pressed = down && !toggle_keys_down;
    toggle_keys_down = down;
    return pressed;
}

bool switch_full_screen(bool full_screen) {
    const bool was_full = window_view.full_screen;
    const int depth = window_view.depth;
    if (!full_screen) before_leaving_full_screen();
    if (!open_window_mode(full_screen, window_scale_wanted, depth)) {
        // The old mode opened before; if even it will not open again, there
        // is no window left to play in.
        if (!open_window_mode(was_full, window_scale_wanted, depth)) {
            fprintf(stderr, "Cannot reopen the window: %s\n", allegro_error);
            exit(1);
        }
        finish_window_mode();
        return false;
    }
    finish_window_mode();
    set_config_int(WINDOW_SECTION, FULL_SCREEN_KEY, full_screen ? 1 : 0);
    save_settings();
    printf("%s\n", full_screen ? "full screen" : "window");
    return true;
}

// Opening the desktop window, and switching it to full screen and back: the
// choices every desktop shares, over the desktop's own pieces
// (desktop_window.h).
#include "display/window_mode.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>

#include "display/desktop_window.h"
#include "display/pages.h"
#include "display/window_scale.h"
#include "platform/buttons.h"
#include "platform/settings_file.h"

namespace {

constexpr const char *WINDOW_TITLE = "Skarvelin";

int window_scale_wanted = 1;  // the window's scale when not full screen
bool toggle_keys_down = false;  // F11 or Alt+Enter held at the last look

// Opens the window at the desktop's size, full screen; false when it cannot.
bool open_full_screen(int depth) {
    int w = 0, h = 0;
    if (get_desktop_resolution(&w, &h) != 0 || w < SCREEN_W_PX || h < SCREEN_H_PX) return false;
    if (open_desktop_window(w, h, depth, true) != 0) return false;
    window_view = centred_view(w, h, largest_scale_within(w, h), depth, true);
    return true;
}

// Opens the window at `scale`; false when it cannot.
bool open_window(int scale, int depth) {
    if (open_desktop_window(SCREEN_W_PX * scale, SCREEN_H_PX * scale, depth, false) != 0) return false;
    window_view = centred_view(SCREEN_W_PX * scale, SCREEN_H_PX * scale, scale, depth, false);
    return true;
}

// Opens either mode in `depth`, the window falling back to scale 1.
bool open_mode(bool full_screen, int depth) {
    if (full_screen) return open_full_screen(depth);
    return open_window(window_scale_wanted, depth) ||
           (window_scale_wanted > 1 && open_window(1, depth));
}

// What every newly opened mode needs: the title, the desktop's own finish,
// and the whole page again at the next flip.
void finish_mode() {
    set_window_title(WINDOW_TITLE);
    finish_desktop_window();
    forget_shown_page();
}

} // namespace

bool open_game_window(int scale, bool full_screen) {
    window_scale_wanted = scale;
    prepare_desktop();
    // Pages are converted to the desktop's own depth in one pass where that
    // can be done, so the library hands the frame to the desktop unchanged;
    // anywhere else the window is 16-bit and the library converts.
    const int desktop = desktop_color_depth();
    const int depth = desktop != 16 && direct_scale_depth(desktop) ? desktop : 16;
    const bool opened = open_mode(full_screen, depth) || (full_screen && open_mode(false, depth)) ||
                        (depth != 16 && (open_mode(full_screen, 16) || open_mode(false, 16)));
    if (opened) finish_mode();
    return opened;
}

bool full_screen_keys_down() {
    const bool alt = alt_held();
    for (const int k : {KEY_F11, KEY_ENTER, KEY_ENTER_PAD})
        if (key[k] && switches_screen(k, alt)) return true;
    return false;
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
    if (!full_screen) leave_full_screen();
    if (!open_mode(full_screen, depth)) {
        fprintf(stderr, "Cannot switch to %s: %s\n", full_screen ? "full screen" : "a window",
                allegro_error[0] ? allegro_error : "the library refused the size");
        // The old mode opened before; if even it will not open again, there
        // is no window left to play in.
        if (!open_mode(was_full, depth)) {
            fprintf(stderr, "Cannot reopen the window: %s\n", allegro_error);
            exit(1);
        }
        finish_mode();
        return false;
    }
    finish_mode();
    set_config_int(WINDOW_SECTION, FULL_SCREEN_KEY, full_screen ? 1 : 0);
    save_settings();
    printf("%s\n", full_screen ? "full screen" : "window");
    return true;
}

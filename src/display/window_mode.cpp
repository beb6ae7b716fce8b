// Opening the desktop window, and switching it to full screen and back.
#include "display/window_mode.h"

#include <allegro.h>
#include <xalleg.h>
#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>
#include <X11/Xatom.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/pages.h"
#include "display/window_scale.h"
#include "platform/settings_file.h"

// The library's own copy to the window marks itself as one drawing call, so
// that the lines it writes are not each sent to the desktop as they change,
// and then sends the whole rectangle at once. Both are exported by the
// library but declared only in its private X header.
extern "C" {
extern int _xwin_in_gfx_call;
void _xwin_update_screen(int x, int y, int w, int h);
}

namespace {

constexpr const char *WINDOW_TITLE = "Skarvelin";

int window_scale_wanted = 1;  // the window's scale when not full screen
bool toggle_keys_down = false;  // F11 or Alt+Enter held at the last look
Cursor blank_cursor = None;     // the pointer over the game: nothing

// Opens (or resizes: the library keeps its one window) the window at w x h
// in `depth`; the game's own bitmaps stay 16-bit. 0 on success.
int set_window_size(int w, int h, int depth) {
    set_color_depth(depth);
    const int err = set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, 0, 0);
    set_color_depth(16);
    lay_out_16_bit_colours();
    return err;
}

// The window the window manager handles: the library draws in a window of
// its own inside it.
Window managed_window() { return _xwin.wm_window != None ? _xwin.wm_window : _xwin.window; }

// Waits (up to two seconds) until the window is on the desktop: the library
// maps it anew when it opens a mode, and a window manager ignores requests
// about a window it has not taken on yet.
void wait_until_viewable() {
    for (int i = 0; i < 200; i++) {
        XWindowAttributes a;
        XLOCK();
        const Status ok = XGetWindowAttributes(_xwin.display, managed_window(), &a);
        XUNLOCK();
        if (!ok || a.map_state == IsViewable) return;
        rest(10);
    }
}

// Asks the window manager to show the window full screen, or not, as the
// desktop conventions say: the state property for a window it has yet to
// manage, and a message to the root window for one it already manages.
void ask_window_manager(bool full_screen) {
    if (full_screen) wait_until_viewable();
    XLOCK();
    Display *d = _xwin.display;
    const Window w = managed_window();
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    Atom full = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    if (full_screen) {
        XChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char *>(&full), 1);
    } else {
        XDeleteProperty(d, w, state);
    }
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = state;
    e.xclient.format = 32;
    e.xclient.data.l[0] = full_screen ? 1 : 0;  // add or remove
    e.xclient.data.l[1] = static_cast<long>(full);
    e.xclient.data.l[3] = 1;  // a normal application asks
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
    XUNLOCK();
}

// Hides the pointer over the window with an empty cursor; the game has no
// use for it and it would sit over the picture.
void hide_pointer() {
    XLOCK();
    Display *d = _xwin.display;
    if (blank_cursor == None) {
        static char empty[1] = {0};
        Pixmap p = XCreateBitmapFromData(d, _xwin.window, empty, 1, 1);
        XColor black;
        memset(&black, 0, sizeof black);
        blank_cursor = XCreatePixmapCursor(d, p, p, &black, &black, 0, 0);
        XFreePixmap(d, p);
    }
    XDefineCursor(d, _xwin.window, blank_cursor);
    XFlush(d);
    XUNLOCK();
}

// Opens the window at the desktop's size, full screen; false when it cannot.
bool open_full_screen(int depth) {
    int w = 0, h = 0;
    if (get_desktop_resolution(&w, &h) != 0 || w < SCREEN_W_PX || h < SCREEN_H_PX) return false;
    if (set_window_size(w, h, depth) != 0) return false;
    ask_window_manager(true);
    window_view = centred_view(w, h, largest_scale_within(w, h), depth, true);
    return true;
}

// Opens the window at `scale`; false when it cannot.
bool open_window(int scale, int depth) {
    if (set_window_size(SCREEN_W_PX * scale, SCREEN_H_PX * scale, depth) != 0) return false;
    window_view = centred_view(SCREEN_W_PX * scale, SCREEN_H_PX * scale, scale, depth, false);
    return true;
}

// Opens either mode in `depth`, the window falling back to scale 1.
bool open_mode(bool full_screen, int depth) {
    if (full_screen) return open_full_screen(depth);
    return open_window(window_scale_wanted, depth) ||
           (window_scale_wanted > 1 && open_window(1, depth));
}

// What every newly opened mode needs: the title, no pointer, black borders.
void finish_mode() {
    set_window_title(WINDOW_TITLE);
    hide_pointer();
    clear_bitmap(screen);
    forget_shown_page();
}

} // namespace

bool open_game_window(int scale, bool full_screen) {
    window_scale_wanted = scale;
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

void present_page(BITMAP *page) {
    const int scale = window_view.scale;
    acquire_bitmap(screen);
    _xwin_in_gfx_call = 1;
    const RowSpan rows = scale_changed_rows(page, screen, scale, window_view.x, window_view.y);
    _xwin_in_gfx_call = 0;
    // The frame reaches the desktop whole: written line by line as it was
    // scaled, it would show torn between the lines of one page row. Only the
    // band of rows that changed is sent; a still frame sends nothing.
    if (rows.first < rows.end)
        _xwin_update_screen(window_view.x, window_view.y + rows.first * scale, page->w * scale,
                            (rows.end - rows.first) * scale);
    release_bitmap(screen);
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
    if (!full_screen) ask_window_manager(false);
    if (!open_mode(full_screen, depth)) {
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

// The game's window on Linux's X11 desktops: the library's own X window,
// made full screen by its window manager, and each frame handed to the
// desktop whole.
#include "display/desktop_window.h"

#include <allegro.h>
#include <xalleg.h>
#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>
#include <X11/Xatom.h>

#include <cstring>

#include "display/pages.h"
#include "display/window_mode.h"
#include "display/window_scale.h"

// The library's own copy to the window marks itself as one drawing call, so
// that the lines it writes are not each sent to the desktop as they change,
// and then sends the whole rectangle at once. Both are exported by the
// library but declared only in its private X header.
extern "C" {
extern int _xwin_in_gfx_call;
void _xwin_update_screen(int x, int y, int w, int h);
}

namespace {

Cursor blank_cursor = None;     // the pointer over the game: nothing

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

} // namespace

// Nothing to ready: the library made its window when it started.
void prepare_desktop() {}

// Full screen is the library's window at the desktop's size, which the
// window manager is then asked to show full screen.
int open_desktop_window(int w, int h, int depth, bool full_screen) {
    set_color_depth(depth);
    const int err = set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, 0, 0);
    set_color_depth(16);
    lay_out_16_bit_colours();
    if (err == 0 && full_screen) ask_window_manager(true);
    return err;
}

// The window manager gives the window its frame back.
void leave_full_screen() { ask_window_manager(false); }

// No pointer over the picture, and the borders around it black.
void finish_desktop_window() {
    hide_pointer();
    clear_bitmap(screen);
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

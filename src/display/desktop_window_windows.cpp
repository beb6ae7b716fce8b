// The game's window on Windows, and its full screen. The window is Allegro's
// GDI one: its DirectDraw window keeps a picture whose lines Wine shows at the
// wrong places, and the game writes each frame whole anyway. Full screen is that same window made borderless and laid over
// the whole desktop, so the monitor keeps its mode and the way back is only a
// change of the window's style and size (the library's own full-screen mode
// would not give the desktop back under Wine, and started in false colours).
// The page is shown scaled and centred on black in either, as on Linux.
#include "display/desktop_window.h"

#include <allegro.h>
#include <winalleg.h>

#include <atomic>
#include <csignal>
#include <mutex>

#include "display/pages.h"
#include "display/window_mode.h"
#include "display/window_scale.h"
#include "platform/quit_signals.h"

namespace {

// Full screen: the window thread keeps the library's window without a frame
// and over the whole desktop while this is set (see shape_window).
std::atomic<bool> borderless{false};
std::atomic<int> borderless_w{0}, borderless_h{0};  // the desktop's size then
constexpr LONG FRAME_STYLES = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr int SESSION_END_WAIT_MS = 5000;  // Windows ends a program that takes longer

// The picture the window shows, kept by the game in the window's depth and
// Windows' own layout of it: the changed rows of each page are scaled into
// it and handed to Windows straight from it, in one call a frame, from the
// game's thread. The library's GDI window would copy its whole picture into
// a fresh allocation and hand all of it to Windows, 70 times a second, from
// a thread of its own: under Wine most of the game's processor time.
// Guarded by frame_lock: the window thread paints from it when Windows asks.
std::mutex frame_lock;
BITMAP *frame = nullptr;   // the window's size, its width rounded up to whole words
int frame_w = 0;           // the window's own width (the frame's may be more)
bool whole_frame_due = false;  // every row to Windows at the next present (borders too)
// A DIB's description of rows of the frame: top-down, and for 16 bits laid
// out 5-6-5 as the pages are (Windows' plain 16 bits are 5-5-5).
struct FrameInfo {
    BITMAPINFOHEADER header;
    DWORD masks[3];
} frame_info;

// Hands Windows rows [top, top + rows) of the frame, at the same place in
// the window. Called with frame_lock held, by present_page and paint_frame.
void show_frame_rows(HDC dc, int top, int rows) {
    if (rows <= 0) return;
    frame_info = {};
    frame_info.header.biSize = sizeof frame_info.header;
    frame_info.header.biWidth = frame->w;
    frame_info.header.biHeight = -rows;
    frame_info.header.biPlanes = 1;
    frame_info.header.biBitCount = static_cast<WORD>(bitmap_color_depth(frame));
    frame_info.header.biCompression = frame_info.header.biBitCount == 16 ? BI_BITFIELDS : BI_RGB;
    frame_info.masks[0] = 0xF800;
    frame_info.masks[1] = 0x07E0;
    frame_info.masks[2] = 0x001F;
    SetDIBitsToDevice(dc, 0, top, static_cast<DWORD>(frame_w), static_cast<DWORD>(rows), 0, 0, 0,
                      static_cast<UINT>(rows), frame->line[top], reinterpret_cast<BITMAPINFO *>(&frame_info),
                      DIB_RGB_COLORS);
}

// Makes the frame for a newly opened mode of w x h in `depth`, black; false
// when there is no memory for it. Called by open_desktop_window.
bool make_frame(int w, int h, int depth) {
    std::lock_guard<std::mutex> hold(frame_lock);
    if (frame) destroy_bitmap(frame);
    frame = create_bitmap_ex(depth, (w + 3) & ~3, h);
    frame_w = w;
    if (frame) clear_bitmap(frame);
    whole_frame_due = true;
    return frame != nullptr;
}

// Paints the window from the frame when Windows asks (uncovered, restored);
// false when there is no frame yet, and the library paints. Called on the
// window thread by window_messages.
bool paint_frame(HWND window) {
    std::lock_guard<std::mutex> hold(frame_lock);
    if (!frame) return false;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    show_frame_rows(dc, 0, frame->h);
    EndPaint(window, &paint);
    return true;
}

// Takes the frame off the library's window now, for a full screen opened
// before any mode: setting the style it has makes the window thread's
// shape_window take the frame off, as it does for the library's own
// changes. Called by open_desktop_window.
void take_frame_off() {
    HWND window = win_get_window();
    if (window) SetWindowLong(window, GWL_STYLE, GetWindowLong(window, GWL_STYLE));
}

// Full screen, on the library's window thread: the library puts its window's
// frame back (its closing of each mode restores the style the window was
// made with) and places the window centred in the desktop's work area, below
// a title bar's height, where a window the desktop's size would hang off the
// bottom and be cut short. While full screen is wanted the frame is taken off
// again as soon as it is put on (here, on the window's own thread: a style
// changed from the game's thread in the message before the change is lost),
// and the window is laid over the whole desktop whatever place is asked.
// Called by window_messages.
void shape_window(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!borderless) return;
    if (message == WM_STYLECHANGED && static_cast<int>(wparam) == GWL_STYLE) {
        const LONG style = static_cast<LONG>(reinterpret_cast<const STYLESTRUCT *>(lparam)->styleNew);
        if ((style & FRAME_STYLES) == 0) return;
        SetWindowLong(window, GWL_STYLE, (style & ~FRAME_STYLES) | WS_POPUP);
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
    } else if (message == WM_WINDOWPOSCHANGING) {
        auto *place = reinterpret_cast<WINDOWPOS *>(lparam);
        place->x = 0;
        place->y = 0;
        place->cx = borderless_w;
        place->cy = borderless_h;
        place->flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
    }
}

// Seen by the library's window thread before its own handling: the window's
// shape in full screen (shape_window), and the end of the Windows session
// (log-off, shut-down, restart). Windows asks each window whether the session
// may end, then says it ends, and ends the process soon after that second
// message is answered. The game is told as a SIGTERM, saves the best and the
// hall at its next frame and exits; this thread answers once that is saved.
// A session that is not ending after all (another program refused) changes
// nothing. The library takes 0 for "handled, answer *result" and anything
// else for "go on as usual".
int window_messages(HWND window, UINT message, WPARAM wparam, LPARAM lparam, int *result) {
    if (message == WM_QUERYENDSESSION) {
        *result = TRUE;
        return 0;
    }
    if (message == WM_ENDSESSION) {
        if (wparam) {
            set_pending_quit_signal(SIGTERM);
            // Until the game has saved (a frame or two), or for as long as
            // Windows waits for an answer.
            for (int waited = 0; !quit_saved() && waited < SESSION_END_WAIT_MS; waited += 10) Sleep(10);
        }
        *result = 0;
        return 0;
    }
    if (message == WM_PAINT && paint_frame(window)) {
        *result = 0;
        return 0;
    }
    shape_window(window, message, wparam, lparam);
    return 1;
}

} // namespace

// The library's GDI window, framed, or borderless over the desktop for full
// screen, and a frame of the game's own to show it from.
int open_desktop_window(int w, int h, int depth, bool full_screen) {
    borderless_w = w;
    borderless_h = h;
    borderless = full_screen;
    if (full_screen) take_frame_off();
    set_color_depth(depth);
    int err = set_gfx_mode(GFX_GDI, w, h, 0, 0);
    // The library's window may keep its picture in another depth than the
    // one asked for (the desktop's, under Wine): the page is scaled straight
    // into that picture, so a depth it cannot be written in is a failure,
    // and the caller tries 16 bits.
    if (err == 0 && bitmap_color_depth(screen) != depth) err = -1;
    // The GDI window hands its picture to Windows as is when its pixels
    // keep Windows' own layout (red on top), and converts every pixel of
    // every frame otherwise; the library leaves its own default (blue on
    // top) unless told.
    if (err == 0) set_gdi_color_format();
    if (err == 0 && !make_frame(w, h, depth)) err = -1;
    set_color_depth(16);
    lay_out_16_bit_colours();
    return err;
}

// The library's window thread shows the window full screen, paints it from
// the frame and tells the game when the Windows session ends.
void prepare_desktop() { win_set_msg_pre_proc(window_messages); }

// Nothing to tell: the next mode opened says whether it is borderless.
void leave_full_screen() {}

// The switching keys up: their release went to the window the switch
// closed, and a key the library still thinks held would never be pressed
// again.
void finish_desktop_window() {
    for (const int k : {KEY_F11, KEY_ENTER, KEY_ENTER_PAD, KEY_ALT, KEY_ALTGR}) key[k] = 0;
}

void present_page(BITMAP *page) {
    const int scale = window_view.scale;
    std::lock_guard<std::mutex> hold(frame_lock);
    if (!frame) return;
    // Only the rows that changed are scaled, and handed on together.
    const RowSpan rows = scale_changed_rows(page, frame, scale, window_view.x, window_view.y);
    int top = window_view.y + rows.first * scale, end = window_view.y + rows.end * scale;
    if (whole_frame_due) {
        top = 0;
        end = frame->h;
        whole_frame_due = false;
    } else if (rows.first == rows.end) {
        return;
    }
    HWND window = win_get_window();
    HDC dc = GetDC(window);
    show_frame_rows(dc, top, end - top);
    ReleaseDC(window, dc);
    // Drawing from this thread reaches the screen when the window's own
    // thread next wakes (under Wine it then hands the window's picture on):
    // it is woken now. A screen that flips only when a button comes, the
    // control setup's prompts, showed each picture one press late.
    GdiFlush();
    PostMessage(window, WM_NULL, 0, 0);
}

// Drawing pages, page flipping and the pacing of modes without a retrace wait.
#include "display/pages.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "display/asset_list.h"
#include "display/assets.h"
#include "display/console_screen.h"
#include "display/window_mode.h"
#include "display/window_scale.h"
#include "platform/data_folder.h"
#include "platform/pacing.h"
#include "platform/quit_signals.h"
#include "platform/start_failure.h"

int page_mode = 2;
BITMAP *pages[MAX_PAGES] = {nullptr, nullptr, nullptr};
int draw_page_index = 0;
BITMAP *back_bitmap = nullptr;
BITMAP *space1_bitmap = nullptr;
BITMAP *space2_bitmap = nullptr;
unsigned long flips_done = 0;

namespace {

bool headless = false;                     // no screen: flips show nothing
bool frame_tick_used = false;              // modes 1 and 3 wait for the 60 Hz tick
int shown_page_index = 0;                  // the page the last flip put on display
std::atomic<bool> close_requested{false};  // the window's close button was pressed
void (*close_handler)() = nullptr;         // what a close request does (the shell's quit)
void (*flip_watcher)(BITMAP *) = nullptr;  // sees every page flipped (the replay tool)
constexpr unsigned long FOCUS_SETTLE_FLIPS = 30;  // half a second for a new mode's focus to settle
bool windowed = false;                     // the pages are shown in a desktop window
unsigned long focus_settles_at = 0;        // flips_done when a switch of mode has settled
std::atomic<unsigned> focus_losses{0};     // times the window has lost the keyboard
std::atomic<bool> focus_away{false};       // the window is without the keyboard now
unsigned losses_seen = 0;                  // focus_losses when play last looked
unsigned losses_answered = 0;              // focus_losses when play last paused for one
unsigned long last_focus_look = 0;         // flips_done when play last looked
bool focus_looked = false;                 // play has looked at all

// Window close button (the library's thread): the next check acts on it.
void on_close_button() { close_requested = true; }
END_OF_FUNCTION(on_close_button)

// The window lost the keyboard (the library's thread): play pauses at its
// next frame.
void on_switch_out() {
    focus_losses++;
    focus_away = true;
}
END_OF_FUNCTION(on_switch_out)

// The window has the keyboard again (the library's thread).
void on_switch_in() { focus_away = false; }
END_OF_FUNCTION(on_switch_in)

void check_full_screen_key();

// A window (again after every switch of mode): the page is shown at the
// view's whole-number scale, and the game keeps running when the window
// loses the keyboard, so play can open its pause menu instead of freezing
// mid-flight.
void setup_window() {
    windowed = true;
    set_sleep_watcher(check_full_screen_key);
    set_display_switch_mode(SWITCH_BACKGROUND);
    LOCK_FUNCTION(on_switch_out);
    LOCK_FUNCTION(on_switch_in);
    LOCK_VARIABLE(focus_losses);
    LOCK_VARIABLE(focus_away);
    set_display_switch_callback(SWITCH_OUT, on_switch_out);
    set_display_switch_callback(SWITCH_IN, on_switch_in);
    LOCK_FUNCTION(on_close_button);
    set_close_button_callback(on_close_button);
}

// F11 or Alt+Enter: the window goes full screen or back, shows the page on
// display again at once (a banner or a menu may wait a while before its
// next flip), and lets the focus changes of the switch settle.
void check_full_screen_key() {
    if (!windowed || headless || !full_screen_key_pressed()) return;
    if (switch_full_screen(!window_view.full_screen)) setup_window();
    present_page(pages[0]);
    focus_settles_at = flips_done + FOCUS_SETTLE_FLIPS;
}

// Mode 3 only: makes sure the driver can triple-buffer; 0 when it cannot.
int check_triple_buffer() {
    // With no graphics driver at all there is nothing to ask (the library
    // would crash asking).
    if (gfx_driver && !(gfx_capabilities & GFX_CAN_TRIPLE_BUFFER)) enable_triple_buffer();
    if (!(gfx_capabilities & GFX_CAN_TRIPLE_BUFFER)) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        fprintf(stderr, "Driver does not support TRIPLE BUFFER\n");
        return 0;
    }
    return 1;
}

// Makes the pages of page_mode, writing the mode's line first; 0 on failure.
int make_pages(bool system_page) {
    switch (page_mode) {
    case 1:
        if (system_page) {
            fprintf(stderr, "DOUBLE BUFFERED - SCREEN + SYSTEM BITMAP\n");
            pages[0] = create_system_bitmap(SCREEN_W_PX, SCREEN_H_PX);
        } else {
            fprintf(stderr, "DOUBLE BUFFERED - SCREEN + SLOW BITMAP\n");
            pages[0] = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
        }
        break;
    case 2:
        fprintf(stderr, "PAGE FLIPPING - 2x VIDEO BITMAPS %dx%d\n", SCREEN_W_PX, SCREEN_H_PX);
        pages[0] = create_video_bitmap(SCREEN_W_PX, SCREEN_H_PX);
        pages[1] = create_video_bitmap(SCREEN_W_PX, SCREEN_H_PX);
        if (pages[0]) show_video_bitmap(pages[0]);
        break;
    case 3:
        // The mode's line comes first, so a failing start still names the mode.
        fprintf(stderr, "TRIPLE BUFFERING\n");
        if (!check_triple_buffer()) return 0;
        for (int i = 0; i < 3; i++) pages[i] = create_video_bitmap(SCREEN_W_PX, SCREEN_H_PX);
        break;
    default:
        break;  // no pages for any other mode: the check below reports it
    }
    return 1;
}

// Whether every page the mode needs exists; a mode outside 1..3 has none.
bool pages_complete() {
    if (page_mode < 1 || page_mode > MAX_PAGES) return false;
    for (int i = 0; i < page_mode; i++)
        if (!pages[i]) return false;
    return true;
}

// A background play cannot go without (the fade into a level draws the
// planet's): a missing or unreadable one ends start-up with its name, as a
// missing sprite does. Called by load_backgrounds.
BITMAP *load_background(const char *name) {
    BITMAP *picture = load_video_bitmap_later(name);
    if (picture) return picture;
    end_start_up_on_file(data_file(name));
}

} // namespace

int setup_pages() {
    bool system_page = false;
    if (page_mode == 4) {
        page_mode = 1;
        system_page = true;
    }
    fprintf(stderr, "screen=%08x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(screen)));
    if (!make_pages(system_page)) return 0;
    if (!pages_complete()) {
        // A mode of 0 or less would otherwise pass with no page to draw on.
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        fprintf(stderr, "Unable to create %d video memory pages\n", page_mode);
        return 0;
    }
    for (BITMAP *page : pages)
        if (page) clear_bitmap(page);  // the first frames show black, not old memory
    if (gfx_driver && is_windowed_mode()) setup_window();
    load_backgrounds();
    LOCK_FUNCTION(on_close_button);
    set_close_button_callback(on_close_button);
    return 1;
}

int next_page_index(int mode, int index) {
    if (mode == 2 || mode == 3) return (index + 1) % mode;
    return 0;
}

void load_backgrounds() {
    back_bitmap = load_background(BACKGROUND_PATHS[BG_BACK]);
    space1_bitmap = load_background(BACKGROUND_PATHS[BG_SPACE1]);
    space2_bitmap = load_background(BACKGROUND_PATHS[BG_SPACE2]);
}

void flip_page() {
    check_close_request();
    ++flips_done;
    shown_page_index = draw_page_index;
    if (flip_watcher) flip_watcher(draw_page());
    switch (page_mode) {
    case 1:
        if (frame_tick_used) wait_for_frame_tick();
        if (headless) break;
        if (windowed) present_page(pages[0]);
        else if (console_page_scaled()) present_scaled_console_page(pages[0]);
        else blit(pages[0], screen, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
        break;
    case 2:
        if (frame_tick_used) wait_for_frame_tick();
        else vsync();
        show_video_bitmap(draw_page());
        draw_page_index = next_page_index(page_mode, draw_page_index);
        break;
    case 3:
        if (frame_tick_used) wait_for_frame_tick();
        while (poll_scroll()) rest(1);
        request_video_bitmap(draw_page());
        draw_page_index = next_page_index(page_mode, draw_page_index);
        break;
    default:
        break;
    }
}

void share_draw_page() {
    for (int i = 0; i < MAX_PAGES; i++) {
        if (i != draw_page_index && pages[i] && pages[i] != draw_page())
            blit(draw_page(), pages[i], 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
    }
}

void set_flip_watcher(void (*watcher)(BITMAP *page)) { flip_watcher = watcher; }

BITMAP *shown_page() { return pages[shown_page_index] ? pages[shown_page_index] : draw_page(); }

void wait_for_retrace() {
    // A paced flip already waits for the 60 Hz tick; a second wait per pass
    // would halve the rate.
    if (frame_tick_used || headless) return;
    vsync();
}

void set_close_handler(void (*handler)()) { close_handler = handler; }

void check_close_request() {
    if ((close_requested || pending_quit_signal() != 0) && close_handler) close_handler();
    check_full_screen_key();
}

void set_close_requested(bool requested) { close_requested = requested; }

bool take_focus_lost() {
    // Play flips once between two looks; more flips mean something else was
    // on screen in between (a menu, a banner, the screens between levels).
    // A loss from then that is over is not play's business, but a window
    // still away means nobody is there to fly: that pauses, once per loss,
    // so a menu left while away (a joystick works without the keyboard) is
    // not opened again at once.
    const bool straight_on = focus_looked && flips_done == last_focus_look + 1;
    focus_looked = true;
    last_focus_look = flips_done;
    const unsigned losses = focus_losses;
    if (flips_done < focus_settles_at) {
        // A switch of mode makes the window lose and regain the keyboard as
        // it is resized; while the window has it back, those losses are the
        // switch's own. One that is still away once it settles pauses then.
        if (!focus_away) losses_seen = losses_answered = losses;
        return false;
    }
    const bool answer = straight_on ? losses != losses_seen
                                    : focus_away && losses != losses_answered;
    losses_seen = losses;
    if (answer) losses_answered = losses;
    return answer;
}

void report_focus_lost() { on_switch_out(); }

void report_focus_back() { on_switch_in(); }

void start_frame_pacing() {
    if (headless) return;
    if (page_mode == 2) {
        if (screen_has_retrace()) return;  // mode 2 waits for the retrace itself
        fprintf(stderr, "No retrace to wait for: 60 frames a second by the clock\n");
    }
    start_frame_tick();
    frame_tick_used = true;
}

void setup_headless_page() {
    headless = true;
    page_mode = 1;
    draw_page_index = 0;
    shown_page_index = 0;
    if (!pages[0]) {
        pages[0] = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
        clear_bitmap(pages[0]);
    }
}

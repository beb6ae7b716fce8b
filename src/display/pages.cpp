// Drawing pages, page flipping and the pacing of modes without a retrace wait.
#include "display/pages.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "display/assets.h"
#include "shell/game.h"

int page_mode = 2;
BITMAP *pages[MAX_PAGES] = {nullptr, nullptr, nullptr};
int draw_page_index = 0;
BITMAP *back_bitmap = nullptr;
BITMAP *space1_bitmap = nullptr;
BITMAP *space2_bitmap = nullptr;
unsigned long flips_done = 0;

namespace {

constexpr int PACE_HZ = 60;  // the handheld's refresh rate

bool headless = false;             // no screen: flips show nothing
std::atomic<bool> close_requested{false};

// Pacing: the timer thread counts ticks, flip_page sleeps until the next one.
bool pacing_on = false;
std::mutex pace_mutex;
std::condition_variable pace_cv;
unsigned pace_ticks = 0;      // guarded by pace_mutex
unsigned pace_seen = 0;       // last tick a flip went out on (game thread only)

// Timer callback, 60 times a second: wakes a waiting flip.
void pace_tick() {
    {
        std::lock_guard<std::mutex> lock(pace_mutex);
        ++pace_ticks;
    }
    pace_cv.notify_one();
}
END_OF_FUNCTION(pace_tick)

// Window close button: the next flip ends the program cleanly.
void on_close_button() { close_requested = true; }
END_OF_FUNCTION(on_close_button)

// Sleeps until the pacing timer has ticked since the last flip; a frame that
// already took longer than a tick goes out at once.
void wait_for_pace() {
    if (!pacing_on) return;
    std::unique_lock<std::mutex> lock(pace_mutex);
    pace_cv.wait(lock, [] { return pace_ticks != pace_seen; });
    pace_seen = pace_ticks;
}

// Mode 3 only: makes sure the driver can triple-buffer; 0 when it cannot.
int check_triple_buffer() {
    if (!(gfx_capabilities & GFX_CAN_TRIPLE_BUFFER)) enable_triple_buffer();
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
        if (!check_triple_buffer()) return 0;
        fprintf(stderr, "TRIPLE BUFFERING\n");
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
    back_bitmap = load_video_bitmap("data/back.png");
    space1_bitmap = load_video_bitmap("data/space1.png");
    space2_bitmap = load_video_bitmap("data/space2.png");
    LOCK_FUNCTION(on_close_button);
    set_close_button_callback(on_close_button);
    return 1;
}

int next_page_index(int mode, int index) {
    if (mode == 2 || mode == 3) return (index + 1) % mode;
    return 0;
}

void flip_page() {
    if (close_requested) quit_game(0);
    ++flips_done;
    switch (page_mode) {
    case 1:
        wait_for_pace();
        if (!headless) blit(pages[0], screen, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
        break;
    case 2:
        vsync();
        show_video_bitmap(draw_page());
        draw_page_index = next_page_index(page_mode, draw_page_index);
        break;
    case 3:
        wait_for_pace();
        while (poll_scroll()) rest(1);
        request_video_bitmap(draw_page());
        draw_page_index = next_page_index(page_mode, draw_page_index);
        break;
    default:
        break;
    }
}

void start_frame_pacing() {
    if (headless || page_mode == 2) return;  // mode 2 waits for the retrace itself
    LOCK_FUNCTION(pace_tick);
    if (install_int_ex(pace_tick, BPS_TO_TIMER(PACE_HZ)) == 0) pacing_on = true;
}

void setup_headless_page() {
    headless = true;
    page_mode = 1;
    draw_page_index = 0;
    if (!pages[0]) pages[0] = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
}

// Drawing pages and page flipping.
//
// Every frame of every screen is drawn on the draw page and handed to
// flip_page. Mode 1 is a single back buffer copied to the screen (the desktop
// window, where the copy is scaled up by a whole number), mode 2 two video
// pages flipped on the retrace (the handheld), mode 3 three video pages with
// triple buffering.
#pragma once

#include <allegro.h>

constexpr int SCREEN_W_PX = 320;  // the screen, in pixels
constexpr int SCREEN_H_PX = 240;
constexpr int MAX_PAGES = 3;

extern int page_mode;                // 1..3 once the pages exist; 4 = windowed, before set-up
extern BITMAP *pages[MAX_PAGES];     // the pages the mode uses, the rest null
extern int draw_page_index;          // index in pages of the page to draw on
extern BITMAP *back_bitmap;          // the world background, 1600x1200
extern BITMAP *space1_bitmap;        // the far star layer
extern BITMAP *space2_bitmap;        // the near star layer, mask colour see-through
extern unsigned long flips_done;     // pages handed out since start (tests, benchmarks)

// The page every drawing goes to; taken afresh at the moment of drawing.
inline BITMAP *draw_page() { return pages[draw_page_index]; }

// Makes the pages for page_mode and loads the three backgrounds; 1 on success,
// 0 after a message on standard error. Called once by startup.
int setup_pages();

// Loads the world background and the two star layers. Called by setup_pages
// and the headless runner.
void load_backgrounds();

// Shows the draw page and selects the page for the next frame; first acts on
// a pending close request. Called after every frame of every loop and transition.
void flip_page();

// Copies the draw page into every other page the mode flips, so that a
// screen drawn over the frame as it stands shows one picture whichever page
// is on display (with two or three pages the others hold older frames,
// which would flicker under it). Called by the pause menu as it opens.
void share_draw_page();

// Runs `watcher` with every page handed to flip_page, before it is shown
// (null: none). Used by the replay tool to list the pages a playback shows.
void set_flip_watcher(void (*watcher)(BITMAP *page));

// The page the last flip put on display (with one page, the page itself).
// Used by the title screen's exit.
BITMAP *shown_page();

// Waits for the display's retrace, except where flip_page already paces the
// frames (a window), so the two waits never stack. Called by the title loop.
void wait_for_retrace();

// Installs what a press of the window's close button (or a quit signal) does;
// it runs on the game thread at the next flip or check. Called by startup (the shell's quit).
void set_close_handler(void (*handler)());

// Runs the close handler if the close button was pressed or a quit signal
// came (the handler tells them apart by pending_quit_signal). Called by flip_page
// and by loops that wait for input without flipping.
void check_close_request();

// Marks the close button pressed, as the window does, or takes the mark
// back. Used by tests.
void set_close_requested(bool requested);

// Whether play should pause for a lost keyboard focus: lost since the
// previous frame of play, or, on the first frame after anything else was on
// screen (title, menus, banners, the screens between levels), still away
// then. Each loss pauses at most once. Called by the shell once per frame of
// play, after the controls are read.
bool take_focus_lost();

// Marks the focus lost, or back, as the window does. Used by tests.
void report_focus_lost();
void report_focus_back();

// The draw page index after a flip in `mode` (cycles 0,1 in mode 2 and
// 0,1,2 in mode 3; stays 0 in mode 1). Used by flip_page.
int next_page_index(int mode, int index);

// Starts the 60-per-second pacing of modes 1 and 3, which have no retrace
// wait of their own. Called by startup once the timers are available.
void start_frame_pacing();

// Makes a headless page: one memory page, nothing shown, no pacing. Used by
// the headless runner and the tests.
void setup_headless_page();

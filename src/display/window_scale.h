// The desktop window's size: the game is always drawn at 320x240 and shown
// with every pixel as a square block of a whole number of window pixels, so
// the picture stays crisp on a large desktop.
#pragma once

#include <allegro.h>

constexpr int MIN_WINDOW_SCALE = 1;        // the handheld's own size
constexpr int MAX_WINDOW_SCALE = 8;        // 2560x1920, more than any desktop needs
constexpr int DESKTOP_SHARE_PERCENT = 85;  // room left for panels and the title bar

// What start-up makes of the settings file's window scale.
struct WindowScaleChoice {
    int scale;             // the whole number the window is opened at
    bool setting_ignored;  // the setting held something other than 1..8, or too large
};

// The largest scale whose window fits in 85% of a desktop of the given size;
// 1 when none does or the size is unknown (0 or less). Used by
// choose_window_scale.
int fitting_window_scale(int desktop_w, int desktop_h);

// The largest scale whose page fits wholly in an area of the given size (a
// whole desktop: full screen, or the limit of a chosen window scale), at most
// 8; 1 when none does or the size is unknown. Used by choose_window_scale and
// the full-screen view.
int largest_scale_within(int area_w, int area_h);

// The scale a setting names: its whole text one number 1..8 (spaces around it
// allowed), else 0. Used by choose_window_scale.
int parse_window_scale(const char *text);

// The window's scale from the setting (null when the settings file has none)
// and the desktop's size (0 when unknown): the setting when it is valid and
// its window fits the desktop; a valid setting too large for the desktop is
// brought down to the largest that fits it; anything else gives the largest
// that fits 85% of it. Called by startup before the window opens.
WindowScaleChoice choose_window_scale(const char *setting, int desktop_w, int desktop_h);

// Copies `src` to `dst` at (x, y) with every pixel made a factor x factor
// block, nearest neighbour; clipped to `dst`. A 16-bit page goes to a 16-,
// 24- or 32-bit target in one pass, its colours converted exactly as the
// library converts 16-bit pixels for the desktop, so the target can go to the
// window as a plain copy. Called by scale_changed_rows, the bench and tests.
void scale_blit(BITMAP *src, BITMAP *dst, int factor, int x = 0, int y = 0);

// Page rows [first, end); empty when first == end.
struct RowSpan {
    int first, end;
};

// scale_blit for the window, which keeps what it was last given: only the
// rows of a 320x240 page that differ from the page last shown at the same
// target, scale and place are scaled again, so a still part of the picture
// costs nothing. Returns the span of rows written (empty when none); anything
// scale_blit cannot do in one pass is copied whole. The target must keep what
// it was given: whoever else draws on it calls forget_shown_page. Called by
// present_page.
RowSpan scale_changed_rows(BITMAP *src, BITMAP *dst, int factor, int x, int y);

// Makes the next scale_changed_rows write every row. Called when the window
// opens in a new mode, and by tests.
void forget_shown_page();

// Whether scale_blit converts a 16-bit page straight to `depth` (16, and 24
// or 32 when the library has a converter for it). Called by the window's
// set-up to choose the window's depth.
bool direct_scale_depth(int depth);

constexpr const char *WINDOW_SECTION = "window";        // settings file section
constexpr const char *FULL_SCREEN_KEY = "fullscreen";   // 0: a window, 1: full screen

// Where and how large the window shows the page.
struct WindowView {
    int scale;         // window pixels per page pixel, each way
    int x, y;          // the scaled page's top-left corner in the window
    int depth;         // the window's colour depth (the page is converted to it)
    bool full_screen;  // the window covers the desktop
};

extern WindowView window_view;  // set by open_game_window and switch_full_screen

// The view of a page at `scale` in a window of w x h: centred, or at the
// top-left when it does not fit. Used by the window's set-up and by tests.
WindowView centred_view(int w, int h, int scale, int depth, bool full_screen);

// What a settings value of fullscreen asks for: 1 full screen, 0 a window,
// -1 anything else (null, empty, other text). Used by startup.
int parse_full_screen_setting(const char *text);

// Lays 16-bit colours out 5-6-5 with red on top, as pages, pictures and the
// one-pass conversion expect, whatever depth the screen was opened in (a
// 32-bit screen leaves the 16-bit layout to whoever draws in 16 bits).
// Called whenever a screen of another depth has been opened.
void lay_out_16_bit_colours();

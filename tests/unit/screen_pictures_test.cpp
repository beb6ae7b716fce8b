// The title and level-complete pictures as the generator writes them, read back the
// way the game reads them (16-bit, magenta see-through): sizes, seamless scrolling
// strips, the logo's cut-out letters, the dark ground under the numbers and the clear
// row where the survivors bounce.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <allegro.h>
#include <loadpng.h>

#include "display/assets.h"
#include "display/pages.h"
#include "player/humanoid.h"

namespace {

// Owns a loaded picture; null when the file is missing.
struct BitmapFree {
    void operator()(BITMAP *b) const { destroy_bitmap(b); }
};
using Picture = std::unique_ptr<BITMAP, BitmapFree>;

// Loads a picture from data/ as the screens do; called by every test here.
Picture load(const char *path) {
    return Picture(load_png(path, nullptr));
}

// True where the game's masked blit leaves the page alone.
bool see_through(BITMAP *b, int x, int y) {
    return getpixel(b, x, y) == bitmap_mask_color(b);
}

constexpr int CHROME_BAND_H = 45;   // rows of the title the chrome strip fills
constexpr int SURVIVOR_Y_TOP = 160; // figures bounce from here ...
constexpr int SURVIVOR_Y_LOW = 190; // ... down to here (top-left corners)

// Left edge of figure i of a row of n: ten pixels apart, centred on the screen.
constexpr int figure_x(int i, int n) { return 160 + 10 * i - 10 * (n / 2); }

TEST(ScreenPictures, SizesFitWhatTheScreensBlit) {
    struct Case {
        const char *path;
        int min_w, max_w, h;
    };
    const Case cases[] = {
        {"data/titlescreen.png", SCREEN_W_PX, SCREEN_W_PX, SCREEN_H_PX},
        {"data/chrome.png", 432, 100000, CHROME_BAND_H},
        {"data/levelscreen.png", SCREEN_W_PX, SCREEN_W_PX, SCREEN_H_PX},
        {"data/levelback.png", 436, 100000, SCREEN_H_PX},
    };
    for (const Case &c : cases) {
        const Picture p = load(c.path);
        ASSERT_TRUE(p) << c.path;
        EXPECT_GE(p->w, c.min_w) << c.path;
        EXPECT_LE(p->w, c.max_w) << c.path;
        EXPECT_GE(p->h, c.h) << c.path;
    }
}

// The screens show a strip at source x 0, step, ..., last and then 0 again; the jump
// from last back to 0 looks like any other step only if the strip repeats every
// last + step columns over everything the screen ever shows.
TEST(ScreenPictures, ScrollingStripsWrapWithoutASeam) {
    struct Case {
        const char *path;
        int step, last, rows;
    };
    const Case cases[] = {
        {"data/chrome.png", 8, 112, CHROME_BAND_H},
        {"data/levelback.png", 4, 116, SCREEN_H_PX},
    };
    for (const Case &c : cases) {
        const Picture p = load(c.path);
        ASSERT_TRUE(p) << c.path;
        const int period = c.last + c.step;
        ASSERT_GE(p->w, c.last + SCREEN_W_PX) << c.path;
        int mismatches = 0;
        for (int y = 0; y < c.rows; y++)
            for (int x = 0; x + period < c.last + SCREEN_W_PX; x++)
                if (getpixel(p.get(), x, y) != getpixel(p.get(), x + period, y)) mismatches++;
        EXPECT_EQ(mismatches, 0) << c.path << " does not repeat every " << period;
        // And it does move: one step on, the view is not the same picture.
        int moved = 0;
        for (int y = 0; y < c.rows; y++)
            for (int x = 0; x < SCREEN_W_PX; x++)
                if (getpixel(p.get(), x, y) != getpixel(p.get(), x + c.step, y)) moved++;
        EXPECT_GT(moved, SCREEN_W_PX * c.rows / 50) << c.path << " barely changes as it scrolls";
    }
}

// The chrome strip runs through the logo's letters: the title must be see-through
// across the logo inside the band, and nowhere below it, where no strip is drawn
// and a hole would show whatever the page held before.
TEST(ScreenPictures, TitleIsCutThroughOnlyInsideTheChromeBand) {
    const Picture title = load("data/titlescreen.png");
    ASSERT_TRUE(title);
    // Every 20-pixel slice across the middle of the band holds part of a letter.
    constexpr int SLICE = 20;
    for (int x0 = 60; x0 + SLICE <= SCREEN_W_PX - 60; x0 += SLICE) {
        int holes = 0;
        for (int y = 0; y < CHROME_BAND_H; y++)
            for (int x = x0; x < x0 + SLICE; x++) holes += see_through(title.get(), x, y);
        EXPECT_GE(holes, 20) << "no letter cut out near x " << x0;
    }
    // The letters are ringed: the band's top and bottom rows are not cut.
    for (int x = 0; x < SCREEN_W_PX; x++) {
        EXPECT_FALSE(see_through(title.get(), x, 0)) << x;
        EXPECT_FALSE(see_through(title.get(), x, CHROME_BAND_H - 1)) << x;
    }
    int stray = 0;
    for (int y = CHROME_BAND_H; y < SCREEN_H_PX; y++)
        for (int x = 0; x < SCREEN_W_PX; x++) stray += see_through(title.get(), x, y);
    EXPECT_EQ(stray, 0);
}

// The best score and the start level are printed in white into see-through panels
// over the title: what lies under them must be opaque and dark.
TEST(ScreenPictures, NumberPanelsLieOnDarkOpaqueGround) {
    struct Panel {
        const char *name;
        int x, y, w, h;
    };
    const Panel panels[] = {
        {"best score", 223, 170, 80, 14},
        {"start level", 223, 208, 80, 14},
    };
    const Picture title = load("data/titlescreen.png");
    ASSERT_TRUE(title);
    for (const Panel &p : panels) {
        int bad = 0;
        for (int y = p.y; y < p.y + p.h; y++)
            for (int x = p.x; x < p.x + p.w; x++) {
                const int c = getpixel(title.get(), x, y);
                const int brightest = std::max({getr(c), getg(c), getb(c)});
                if (see_through(title.get(), x, y) || brightest > 64) bad++;
            }
        EXPECT_EQ(bad, 0) << p.name;
    }
}

// However many humanoids survive, their bouncing row shows over the moving
// background: the level-complete picture must be see-through there.
TEST(ScreenPictures, SurvivorRowIsClearOnTheLevelPicture) {
    const Picture level = load("data/levelscreen.png");
    ASSERT_TRUE(level);
    BITMAP *figure = sprite_table[SPR_HUMANOID].bitmap;
    ASSERT_NE(figure, nullptr);
    const int fw = sprite_table[SPR_HUMANOID].frame_width, fh = figure->h;
    for (int n = 1; n <= NUM_HUMANOIDS; n++) {
        const int x0 = figure_x(0, n), x1 = figure_x(n - 1, n) + fw;
        int covered = 0;
        for (int y = SURVIVOR_Y_TOP; y < SURVIVOR_Y_LOW + fh; y++)
            for (int x = x0; x < x1; x++) covered += !see_through(level.get(), x, y);
        EXPECT_EQ(covered, 0) << n << " survivors";
    }
}

} // namespace

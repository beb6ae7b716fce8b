// Pages, the sprite-frame blit, fades and the start-up grid on memory pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/assets.h"
#include "display/pages.h"
#include "display/transitions.h"

namespace {

// A small strip whose every pixel encodes its own column, to see which
// source rectangle a blit read.
struct StripFixture : testing::Test {
    // The table's own bitmap, held so that TearDown can put it back; sprite_table is shared with
    // the other tests.
    BITMAP *saved = nullptr;
    BITMAP *strip = nullptr;
    BITMAP *dst = nullptr;
    void SetUp() override {
        saved = sprite_table[SPR_THRUST].bitmap;
        // Nine frames of 8 pixels make 72 columns, so valid frames are 0 to 8 and the red value
        // runs from 0 to 71.
        strip = create_bitmap(8 * 9, 16);
        for (int x = 0; x < strip->w; x++)
            for (int y = 0; y < strip->h; y++) putpixel(strip, x, y, makecol(x, 0, 100));
        // draw_frame takes a sprite id, not a bitmap, so the strip reaches it through the table
        // row.
        sprite_table[SPR_THRUST].bitmap = strip;
        dst = create_bitmap(64, 64);
        // No strip pixel has this colour, since their blue is 100, so any pixel still magenta was
        // not drawn on.
        clear_to_color(dst, makecol(255, 0, 255));
    }
    void TearDown() override {
        // The row is restored before the strip is destroyed, so the table never points at a freed
        // bitmap.
        sprite_table[SPR_THRUST].bitmap = saved;
        destroy_bitmap(strip);
        destroy_bitmap(dst);
    }
};

TEST_F(StripFixture, DrawFrameCopiesOneFrameOfTheStrip) {
    draw_frame(dst, SPR_THRUST, 10, 20, 3);
    // Frame 3 of an 8-pixel strip is source x 24..31.
    EXPECT_EQ(getr(getpixel(dst, 10, 20)), getr(makecol(24, 0, 100)));
    // The far corner of the frame: 10 + 7 across and 20 + 15 down. Both sides go through makecol
    // and getr, so a colour depth that rounds red rounds both alike.
    EXPECT_EQ(getr(getpixel(dst, 17, 35)), getr(makecol(31, 0, 100)));
    EXPECT_EQ(getpixel(dst, 18, 20), makecol(255, 0, 255));  // nothing right of the frame
    EXPECT_EQ(getpixel(dst, 9, 20), makecol(255, 0, 255));
    EXPECT_EQ(getpixel(dst, 10, 36), makecol(255, 0, 255));  // nor below it
}

TEST_F(StripFixture, FramesPastTheStripDrawNothing) {
    // Frame 9 would start at x = 72, exactly the strip's width, which makes it the first one out
    // of range; frame 50 is far beyond.
    draw_frame(dst, SPR_THRUST, 0, 0, 9);
    draw_frame(dst, SPR_THRUST, 0, 0, 50);
    for (int x = 0; x < 64; x++) ASSERT_EQ(getpixel(dst, x, 0), makecol(255, 0, 255)) << x;
}

TEST(AssetTables, RowsMatchTheirFilesAndFrameWidths) {
    struct Row { int id; const char *path; int width; };
    const Row rows[] = {
        {SPR_SHIP, "data/ship_strip.png", 24}, {SPR_THRUST, "data/thrust.png", 8},
        {SPR_ALIENSHOT, "data/alienshot.png", 5}, {SPR_WARP, "data/warp.png", 32},
        {SPR_VARIOUS, "data/various.png", 8},   {SPR_BOSS, "data/boss.png", 64},
    };
    for (const Row &r : rows) {
        EXPECT_STREQ(sprite_table[r.id].path, r.path);
        EXPECT_EQ(sprite_table[r.id].frame_width, r.width) << r.path;
    }
    // The same file in three rows, each with a sample of its own.
    EXPECT_STREQ(sound_table[SND_REBOUND].path, "data/rebound.wav");
    EXPECT_STREQ(sound_table[SND_REBOUND_2].path, "data/rebound.wav");
    EXPECT_STREQ(sound_table[SND_REBOUND_3].path, "data/rebound.wav");
    // These compare pointers, so two neighbouring rows both left null would fail as well.
    EXPECT_NE(sound_table[SND_REBOUND].sample, sound_table[SND_REBOUND_2].sample);
    EXPECT_NE(sound_table[SND_REBOUND_2].sample, sound_table[SND_REBOUND_3].sample);
}

TEST(AssetTables, GeneratedStripsHoldEveryFrameTheGameDraws) {
    struct Need { int id; int frames; };
    const Need needs[] = {
        {SPR_SHIP, 32}, {SPR_THRUST, 9}, {SPR_ALIENSHOT, 14}, {SPR_WARP, 4},
        {SPR_LANDER, 4}, {SPR_MUTANT, 4}, {SPR_BAITER, 4}, {SPR_BIT, 4}, {SPR_POD, 4},
        {SPR_PODLET, 4}, {SPR_BOSS, 4}, {SPR_HUMANOID, 4}, {SPR_VARIOUS, 4},
        {SPR_LIVES, 9}, {SPR_SMARTS, 8},
    };
    for (const Need &n : needs) {
        const SpriteEntry &e = sprite_table[n.id];
        // ASSERT leaves the test here, because the next check reads through the pointer.
        ASSERT_NE(e.bitmap, nullptr) << e.path;
        // A wider strip is fine. The ship, for example, needs at least 32 * 24 = 768 pixels.
        EXPECT_GE(e.bitmap->w, n.frames * e.frame_width) << e.path;
    }
    EXPECT_EQ(back_bitmap->w, 1600);
    EXPECT_EQ(back_bitmap->h, 1200);
    EXPECT_GE(space1_bitmap->w, 640);
    EXPECT_GE(space1_bitmap->h, 480);
}

TEST(Pages, IndexCyclesByMode) {
    struct Case { int mode; int flips; int expected; };
    // In mode 3, five flips from 0 go 1, 2, 0, 1, 2; in mode 2 an odd count ends on 1; mode 1
    // stays on 0.
    const Case cases[] = {{1, 5, 0}, {2, 1, 1}, {2, 2, 0}, {2, 7, 1}, {3, 1, 1}, {3, 3, 0}, {3, 5, 2}};
    for (const Case &c : cases) {
        int index = 0;
        for (int i = 0; i < c.flips; i++) index = next_page_index(c.mode, index);
        EXPECT_EQ(index, c.expected) << "mode " << c.mode << " after " << c.flips;
    }
}

// A fade's frames, counted by flips, on the headless page.
struct FadeFixture : testing::Test {
    BITMAP *white = nullptr;
    void SetUp() override {
        white = create_bitmap(320, 240);
        clear_to_color(white, makecol(255, 255, 255));
        clear_bitmap(draw_page());
    }
    void TearDown() override { destroy_bitmap(white); }
    // flips_done keeps counting across tests, so a fade's frames are the difference around the
    // call, not the counter itself.
    unsigned long frames_of(void (*fade)(BITMAP *, int), int step) {
        unsigned long before = flips_done;
        fade(white, step);
        return flips_done - before;
    }
};

// Fits fade_in to the two-argument signature frames_of takes, with the rectangle covering the
// whole 320x240 source.
void fade_in_whole(BITMAP *src, int step) { fade_in(src, 0, 0, 320, 240, step); }

TEST_F(FadeFixture, FadeInFrameCounts) {
    struct Case { int step; unsigned long frames; };
    // Alpha starts at 0 and stays below 128: step 16 gives 0, 16 .. 112, eight frames, and step
    // 200 gives only 0. Zero and negative steps count as a step of 1, hence 128.
    const Case cases[] = {{16, 8}, {0, 128}, {-5, 128}, {200, 1}, {64, 2}};
    for (const Case &c : cases) EXPECT_EQ(frames_of(fade_in_whole, c.step), c.frames) << c.step;
}

TEST_F(FadeFixture, FadeInLeavesTheBlenderAtItsLastAlpha) {
    fade_in(white, 0, 0, 320, 240, 16);  // alphas 0..112
    BITMAP *probe = create_bitmap(1, 1);
    BITMAP *dot = create_bitmap(1, 1);
    clear_to_color(probe, makecol(0, 0, 0));
    clear_to_color(dot, makecol(255, 255, 255));
    // This call takes no alpha of its own; it uses Allegro's global blender, which is how the last
    // value set by fade_in shows up in the probe.
    draw_trans_sprite(probe, dot, 0, 0);
    int r = getr(getpixel(probe, 0, 0));
    // The margin of 8 allows for rounding in the blend and in colour depths with few bits per
    // channel.
    EXPECT_NEAR(r, 112, 8);  // white at alpha 112 over black
    destroy_bitmap(probe);
    destroy_bitmap(dot);
}

TEST_F(FadeFixture, FadeOutFrameCountsAndLastBrightness) {
    struct Case { int step; unsigned long frames; };
    // The counts equal the multiples of the step strictly between 0 and 128: 16 .. 112 is seven,
    // 64 alone is one, and 128 or more leaves none. Step 0 acts as 1, giving 127.
    const Case cases[] = {{16, 7}, {8, 15}, {128, 0}, {200, 0}, {64, 1}, {0, 127}};
    for (const Case &c : cases) EXPECT_EQ(frames_of(fade_out, c.step), c.frames) << c.step;

    fade_out(white, 64);  // one frame at alpha 64: a dim picture, not black
    int r = getr(getpixel(draw_page(), 100, 100));
    EXPECT_GT(r, 0);
    EXPECT_LT(r, 128);
}

TEST(Grid, LinesEverySixteenPixelsPlusTheEdges) {
    BITMAP *b = create_bitmap(320, 240);
    clear_bitmap(b);
    int white = makecol(255, 255, 255);
    draw_grid(b, white, 16);
    int lit = 0;
    for (int y = 0; y < 240; y++) {
        for (int x = 0; x < 320; x++) {
            // The last multiples of 16 are x = 304 and y = 224, so the right and bottom edges need
            // terms of their own.
            bool expect = x % 16 == 0 || y % 16 == 0 || x == 319 || y == 239;
            bool is = getpixel(b, x, y) == white;
            if (is) lit++;
            // Comparing for equality catches stray pixels as well as missing ones, and ASSERT
            // stops at the first instead of reporting thousands.
            ASSERT_EQ(is, expect) << x << "," << y;
        }
    }
    EXPECT_GT(lit, 0);
    destroy_bitmap(b);
}

} // namespace

namespace {

// Page modes outside 1..3 make no page and must fail set-up, not pass it.
TEST(Pages, ModesWithoutPagesFailSetUp) {
    // setup_pages works on these globals, so the mode is put back afterwards and the page pointer
    // is kept to compare against.
    BITMAP *saved_page = pages[0];
    int saved_mode = page_mode;
    for (int mode : {5, 0, -3}) {
        page_mode = mode;
        // Each capture ends when its text is fetched, so every pass starts a new one before the
        // call.
        testing::internal::CaptureStderr();
        EXPECT_EQ(setup_pages(), 0) << mode;
        std::string err = testing::internal::GetCapturedStderr();
        char expected[64];
        snprintf(expected, sizeof expected, "Unable to create %d video memory pages\n", mode);
        EXPECT_NE(err.find(expected), std::string::npos) << err;
        // rfind with position 0 can match only at the start of the text, which makes this a prefix
        // test.
        EXPECT_EQ(err.rfind("screen=", 0), 0u) << "the screen line comes first";
        // A failed set-up must leave the existing page in place.
        EXPECT_EQ(pages[0], saved_page);
    }
    page_mode = saved_mode;
}

// A driver that cannot triple-buffer fails mode 3, but only after the
// mode's own line, so a failed start still says which mode it tried.
TEST(Pages, TripleBufferingNamesItsModeBeforeItFails) {
    int saved_mode = page_mode;
    page_mode = 3;
    testing::internal::CaptureStderr();
    EXPECT_EQ(setup_pages(), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    const size_t mode_line = err.find("TRIPLE BUFFERING\n");
    const size_t refusal = err.find("Driver does not support TRIPLE BUFFER\n");
    ASSERT_NE(mode_line, std::string::npos) << err;
    // npos is the largest size_t, so without this check a missing refusal would satisfy the order
    // test below.
    ASSERT_NE(refusal, std::string::npos) << err;
    EXPECT_LT(mode_line, refusal) << err;
    page_mode = saved_mode;
}

} // namespace

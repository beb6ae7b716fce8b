// The desktop window: its whole-number scale, the crisp scaled copy of the
// page, and the pause when the window loses the keyboard during play.
#include <gtest/gtest.h>

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/pages.h"
#include "display/window_mode.h"
#include "display/window_scale.h"

namespace {

TEST(WindowScale, LargestScaleThatFitsTheDesktop) {
    struct Case {
        int w, h, scale;
        const char *why;
    };
    const Case cases[] = {
        {1920, 1080, 3, "960x720 fits 918 lines, 1280x960 does not"},
        {2560, 1440, 5, "1200 of 1224 lines"},
        {3840, 2160, 7, "1680 of 1836 lines"},
        {1366, 768, 2, "720 lines would pass 652"},
        {1280, 1024, 3, "720 of 870 lines"},
        {800, 2000, 2, "a tall desktop: the width decides (640 of 680)"},
        {4000, 848, 3, "85% of 848 is 720.8: 720 lines fit"},
        {4000, 847, 2, "85% of 847 is 719.95: 720 lines do not"},
        {20000, 20000, 8, "never past the largest scale"},
        {320, 240, 1, "the e2e server: nothing fits, the handheld's size"},
        {100, 100, 1, "a desktop smaller than the game"},
        {0, 0, 1, "size unknown"},
        {-1, 1080, 1, "a nonsense size"},
    };
    for (const Case &c : cases) EXPECT_EQ(fitting_window_scale(c.w, c.h), c.scale) << c.w << "x" << c.h << ": " << c.why;
}

TEST(WindowScale, SettingIsOneWholeNumberFromOneToEight) {
    struct Case {
        const char *text;
        int scale;  // 0: not a scale
    };
    const Case cases[] = {
        {"1", 1}, {"8", 8}, {"2", 2}, {" 3", 3}, {"4 ", 4}, {"05", 5}, {"+6", 6},
        {"0", 0}, {"9", 0}, {"-2", 0}, {"", 0}, {" ", 0}, {"abc", 0}, {"3x", 0},
        {"2.5", 0}, {"0x3", 0}, {"3 4", 0}, {"99999999999999999999999", 0},
        {"-99999999999999999999999", 0}, {nullptr, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(parse_window_scale(c.text), c.scale) << (c.text ? c.text : "(null)");
}

TEST(WindowScale, ChoiceTakesAValidSettingOverTheDesktop) {
    struct Case {
        const char *setting;
        int w, h;
        int scale;
        bool ignored;
    };
    const Case cases[] = {
        {nullptr, 1920, 1080, 3, false},  // no setting: what fits, no message
        {nullptr, 0, 0, 1, false},
        {"2", 1920, 1080, 2, false},      // the player's own choice wins
        {"4", 1920, 1080, 4, false},      // even one past 85%, while it fits
        {"8", 1920, 1080, 4, true},       // too large for the desktop: the largest that fits
        {"5", 1920, 1080, 4, true},
        {"8", 0, 0, 8, false},            // the desktop unknown: the setting stands
        {"8", 3840, 2160, 8, false},
        {"1", 3840, 2160, 1, false},
        {"9", 1920, 1080, 3, true},       // anything else: what fits, and a message
        {"0", 1920, 1080, 3, true},
        {"-3", 2560, 1440, 5, true},
        {"big", 320, 240, 1, true},
        {"", 1920, 1080, 3, true},
    };
    for (const Case &c : cases) {
        const WindowScaleChoice choice = choose_window_scale(c.setting, c.w, c.h);
        const char *shown = c.setting ? c.setting : "(none)";
        EXPECT_EQ(choice.scale, c.scale) << shown << " on " << c.w << "x" << c.h;
        EXPECT_EQ(choice.setting_ignored, c.ignored) << shown;
    }
}

TEST(WindowScale, LargestScaleWithinAWholeArea) {
    struct Case {
        int w, h, scale;
    };
    const Case cases[] = {
        {1920, 1080, 4},  // 1280x960 on a full-HD desktop
        {1280, 960, 4},   // exactly
        {1279, 960, 3},   // one column short
        {2560, 1440, 6},
        {3840, 2160, 8},  // 9 would fit; 8 is the largest scale there is
        {320, 240, 1},
        {100, 100, 1},    // smaller than the game: still 1
        {0, 0, 1},
    };
    for (const Case &c : cases) EXPECT_EQ(largest_scale_within(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(FullScreen, PageCentredOnTheDesktop) {
    struct Case {
        int w, h, scale, x, y;
    };
    const Case cases[] = {
        {1920, 1080, 4, 320, 60},   // 1280x960 in the middle of full HD
        {2560, 1440, 6, 320, 0},
        {1366, 768, 3, 203, 24},    // odd room: the extra pixel goes right and down
        {960, 720, 3, 0, 0},        // a window holds the page exactly
        {640, 480, 3, 0, 0},        // too small: top-left, clipped
    };
    for (const Case &c : cases) {
        const WindowView v = centred_view(c.w, c.h, c.scale, 32, true);
        EXPECT_EQ(v.x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.scale, c.scale);
    }
}

TEST(FullScreen, SettingIsZeroOrOne) {
    struct Case {
        const char *text;
        int value;  // -1: not a setting
    };
    const Case cases[] = {
        {"0", 0}, {"1", 1}, {" 1 ", 1}, {"\t0", 0}, {"2", -1}, {"10", -1}, {"01", -1},
        {"yes", -1}, {"", -1}, {"1x", -1}, {"-1", -1}, {nullptr, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parse_full_screen_setting(c.text), c.value) << (c.text ? c.text : "(null)");
}

// The frame the window showed before the one-pass copy: the 16-bit page
// blown up 16-bit, then converted for a desktop of `depth` by the library's
// converter, as the window did on every flip.
std::vector<uint8_t> old_present(BITMAP *page, int factor, int depth) {
    BITMAP *wide = create_bitmap_ex(16, page->w * factor, page->h * factor);
    scale_blit(page, wide, factor);
    const int bytes = depth / 8;
    std::vector<uint8_t> out(static_cast<size_t>(wide->w) * wide->h * bytes);
    COLORCONV_BLITTER_FUNC *convert = _get_colorconv_blitter(16, depth);
    GRAPHICS_RECT from = {wide->w, wide->h, static_cast<int>(wide->line[1] - wide->line[0]), wide->line[0]};
    GRAPHICS_RECT to = {wide->w, wide->h, wide->w * bytes, out.data()};
    convert(&from, &to);
    _release_colorconv_blitter(convert);
    destroy_bitmap(wide);
    return out;
}

TEST(WindowScale, OnePassGivesTheOldFramePixelForPixel) {
    // Every one of the 65536 colours appears on the page.
    BITMAP *page = create_bitmap_ex(16, SCREEN_W_PX, SCREEN_H_PX);
    for (int y = 0; y < SCREEN_H_PX; y++)
        for (int x = 0; x < SCREEN_W_PX; x++)
            reinterpret_cast<uint16_t *>(page->line[y])[x] = static_cast<uint16_t>(y * SCREEN_W_PX + x);
    for (int depth : {32, 24}) {
        ASSERT_TRUE(direct_scale_depth(depth)) << depth;
        for (int factor : {1, 3, 8}) {
            const std::vector<uint8_t> want = old_present(page, factor, depth);
            // Drawn off the corner, as full screen centres it; the margin
            // must stay as it was.
            const int ox = 5, oy = 3, fill = 0x5a;
            BITMAP *window = create_bitmap_ex(depth, page->w * factor + 2 * ox, page->h * factor + 2 * oy);
            for (int y = 0; y < window->h; y++) memset(window->line[y], fill, static_cast<size_t>(window->w) * depth / 8);
            scale_blit(page, window, factor, ox, oy);
            const size_t row = static_cast<size_t>(page->w) * factor * depth / 8;
            int bad_rows = 0;
            for (int y = 0; y < page->h * factor; y++)
                bad_rows += memcmp(window->line[y + oy] + ox * depth / 8, want.data() + row * y, row) != 0;
            EXPECT_EQ(bad_rows, 0) << "depth " << depth << " factor " << factor;
            for (int y = 0; y < window->h; y++) {
                const bool band = y < oy || y >= oy + page->h * factor;
                const uint8_t *line = window->line[y];
                const size_t right = static_cast<size_t>(ox + page->w * factor) * depth / 8;
                const bool kept = band ? line[0] == fill && line[window->w * depth / 8 - 1] == fill
                                       : line[0] == fill && line[right] == fill;
                ASSERT_TRUE(kept) << "margin touched: depth " << depth << " factor " << factor << " row " << y;
            }
            destroy_bitmap(window);
        }
    }
    destroy_bitmap(page);
}

// Whether `window` holds `page` at (x, y) and `factor` exactly as a fresh
// one-pass copy onto a blank target of the same size gives it.
bool shows_page(BITMAP *window, BITMAP *page, int factor, int x, int y) {
    BITMAP *fresh = create_bitmap_ex(bitmap_color_depth(window), window->w, window->h);
    clear_bitmap(fresh);
    scale_blit(page, fresh, factor, x, y);
    const size_t row = static_cast<size_t>(page->w) * factor * bitmap_color_depth(window) / 8;
    const size_t left = static_cast<size_t>(x) * bitmap_color_depth(window) / 8;
    bool same = true;
    for (int r = y; r < y + page->h * factor && same; r++)
        same = memcmp(window->line[r] + left, fresh->line[r] + left, row) == 0;
    destroy_bitmap(fresh);
    return same;
}

TEST(WindowScale, OnlyTheRowsThatChangedAreScaledAgain) {
    BITMAP *page = create_bitmap_ex(16, SCREEN_W_PX, SCREEN_H_PX);
    for (int y = 0; y < SCREEN_H_PX; y++)
        for (int x = 0; x < SCREEN_W_PX; x++)
            reinterpret_cast<uint16_t *>(page->line[y])[x] = static_cast<uint16_t>(x * 7 + y * 131);
    const int factor = 3, ox = 4, oy = 2;
    BITMAP *window = create_bitmap_ex(32, SCREEN_W_PX * 4, SCREEN_H_PX * 4);
    clear_to_color(window, makecol32(255, 0, 255));
    forget_shown_page();
    auto span = [](RowSpan s) { return std::to_string(s.first) + ".." + std::to_string(s.end); };

    EXPECT_EQ(span(scale_changed_rows(page, window, factor, ox, oy)), "0..240") << "the first page is whole";
    EXPECT_TRUE(shows_page(window, page, factor, ox, oy));
    EXPECT_EQ(span(scale_changed_rows(page, window, factor, ox, oy)), "0..0") << "a still page sends nothing";

    putpixel(page, 10, 50, makecol16(255, 255, 0));
    putpixel(page, 319, 120, makecol16(0, 255, 255));
    EXPECT_EQ(span(scale_changed_rows(page, window, factor, ox, oy)), "50..121");
    EXPECT_TRUE(shows_page(window, page, factor, ox, oy)) << "both changed rows reached the window";

    // Anything that moves the picture or draws over it starts again whole.
    clear_to_color(window, 0);
    forget_shown_page();
    EXPECT_EQ(span(scale_changed_rows(page, window, factor, ox, oy)), "0..240") << "forgotten";
    EXPECT_TRUE(shows_page(window, page, factor, ox, oy));
    EXPECT_EQ(span(scale_changed_rows(page, window, 2, ox, oy)), "0..240") << "another scale";
    EXPECT_EQ(span(scale_changed_rows(page, window, 2, 0, oy)), "0..240") << "another place";
    EXPECT_TRUE(shows_page(window, page, 2, 0, oy));
    EXPECT_EQ(span(scale_changed_rows(page, window, 8, 0, 0)), "0..240") << "too large: the library clips";
    EXPECT_EQ(span(scale_changed_rows(page, window, 2, 0, oy)), "0..240") << "after the library's copy";
    destroy_bitmap(window);
    destroy_bitmap(page);
}

// A page whose every pixel differs from its neighbours, and a larger target
// filled with a colour the page never uses, to see what the copy touched.
struct ScaleFixture : testing::Test {
    static constexpr int SRC_W = 13, SRC_H = 7;
    BITMAP *src = nullptr;
    BITMAP *dst = nullptr;
    int untouched = 0;

    void make(int depth, int dst_w, int dst_h) {
        src = create_bitmap_ex(depth, SRC_W, SRC_H);
        dst = create_bitmap_ex(depth, dst_w, dst_h);
        for (int y = 0; y < SRC_H; y++)
            for (int x = 0; x < SRC_W; x++)
                putpixel(src, x, y, makecol_depth(depth, x * 19, y * 36, (x + y) % 2 ? 255 : 0));
        untouched = makecol_depth(depth, 255, 0, 255);
        clear_to_color(dst, untouched);
    }
    void TearDown() override {
        if (src) destroy_bitmap(src);
        if (dst) destroy_bitmap(dst);
    }
    // Every target pixel is its page pixel's colour inside the scaled page
    // and untouched outside it.
    void expect_blocks(int factor) {
        for (int y = 0; y < dst->h; y++)
            for (int x = 0; x < dst->w; x++) {
                const bool inside = x < SRC_W * factor && y < SRC_H * factor;
                const int want = inside ? getpixel(src, x / factor, y / factor) : untouched;
                ASSERT_EQ(getpixel(dst, x, y), want) << "factor " << factor << " at " << x << "," << y;
            }
    }
};

TEST_F(ScaleFixture, EveryPagePixelBecomesOneSquareBlock) {
    for (int factor = MIN_WINDOW_SCALE; factor <= MAX_WINDOW_SCALE; factor++) {
        make(16, SRC_W * factor + 5, SRC_H * factor + 3);
        scale_blit(src, dst, factor);
        expect_blocks(factor);
        // The library's own scaler gives the same picture.
        BITMAP *ref = create_bitmap_ex(16, dst->w, dst->h);
        clear_to_color(ref, untouched);
        stretch_blit(src, ref, 0, 0, SRC_W, SRC_H, 0, 0, SRC_W * factor, SRC_H * factor);
        for (int y = 0; y < dst->h; y++)
            for (int x = 0; x < dst->w; x++)
                ASSERT_EQ(getpixel(dst, x, y), getpixel(ref, x, y)) << "factor " << factor << " at " << x << "," << y;
        destroy_bitmap(ref);
        TearDown();
        src = dst = nullptr;
    }
}

TEST_F(ScaleFixture, OtherDepthsAndSmallTargetsStillScaleCrisply) {
    // A 32-bit pair goes to the library's scaler; a target smaller than the
    // scaled page is clipped rather than overrun.
    struct Case {
        int depth, factor, dst_w, dst_h;
    };
    const Case cases[] = {
        {32, 3, SRC_W * 3 + 2, SRC_H * 3 + 2},
        {16, 4, SRC_W * 4 - 7, SRC_H * 4 - 5},
        {16, 2, SRC_W, SRC_H * 2},
    };
    for (const Case &c : cases) {
        make(c.depth, c.dst_w, c.dst_h);
        scale_blit(src, dst, c.factor);
        expect_blocks(c.factor);
        TearDown();
        src = dst = nullptr;
    }
}

// Play's frames as the level loop runs them: one look, one flip.
bool play_frame_looks() {
    const bool lost = take_focus_lost();
    flip_page();
    return lost;
}

// Flips of a screen that is not play (the title, a banner, a menu).
void other_screen_flips(int n) {
    for (int i = 0; i < n; i++) flip_page();
}

TEST(FocusLoss, PausesPlayOnceForALossDuringPlay) {
    report_focus_back();
    other_screen_flips(3);  // whatever ran before: the next frame is a level's first
    play_frame_looks();
    EXPECT_FALSE(play_frame_looks()) << "no loss, no pause";
    report_focus_lost();
    EXPECT_TRUE(play_frame_looks());
    EXPECT_FALSE(play_frame_looks()) << "one loss pauses once";
    // Lost and back again between two frames still pauses: play went on
    // without the player.
    report_focus_lost();
    report_focus_lost();
    EXPECT_TRUE(play_frame_looks());
    EXPECT_FALSE(play_frame_looks());
    report_focus_back();
}

TEST(FocusLoss, ALossOverBeforePlayIsDropped) {
    // On the title or the level banner, and back before the level starts:
    // the level starts without a menu.
    play_frame_looks();
    report_focus_lost();
    other_screen_flips(20);
    report_focus_back();
    other_screen_flips(20);
    EXPECT_FALSE(play_frame_looks());
    EXPECT_FALSE(play_frame_looks()) << "the dropped loss does not come back later";
    // Lost and back while the pause menu is open (its flips come between
    // two frames): the menu was the answer.
    report_focus_lost();
    EXPECT_TRUE(take_focus_lost());
    report_focus_back();
    report_focus_lost();  // the player clicks elsewhere again inside the menu...
    report_focus_back();  // ...and comes back to leave it
    other_screen_flips(10);
    flip_page();
    EXPECT_FALSE(play_frame_looks());
}

TEST(FocusLoss, AWindowStillAwayWhenPlayResumesPausesOnce) {
    // The player clicks elsewhere during a level's banner (or the screens
    // between levels) and is still away when the ship appears.
    report_focus_back();
    play_frame_looks();
    report_focus_lost();
    other_screen_flips(25);
    EXPECT_TRUE(play_frame_looks()) << "nobody is at the window";
    // The menu is left while still away (a joystick needs no keyboard focus):
    // the same loss does not open it again, in play or after other screens.
    other_screen_flips(10);
    flip_page();
    EXPECT_FALSE(play_frame_looks());
    other_screen_flips(25);
    EXPECT_FALSE(play_frame_looks());
    // A new loss pauses again, straight on or after other screens.
    report_focus_back();
    report_focus_lost();
    EXPECT_TRUE(play_frame_looks());
    report_focus_back();
    report_focus_lost();
    other_screen_flips(5);
    EXPECT_TRUE(play_frame_looks());
    report_focus_back();
}

} // namespace

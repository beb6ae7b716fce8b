// A dot is drawn exactly as four putpixel calls draw it: on any page, in any
// drawing mode, with or without a clip rectangle, at the screen's edges and
// across the clip rectangle's edges, whether stored straight into the page's
// rows or not.
#include <allegro.h>

#include <gtest/gtest.h>

#include <string>

#include "player/world.h"

namespace {

// The four pixels of a block, as the library draws them.
void reference_dot(BITMAP *page, int x, int y, int colour) {
    if (!is_visible(VIS_SCREEN, x, y)) return;
    putpixel(page, x, y, colour);
    putpixel(page, x + 1, y, colour);
    putpixel(page, x, y + 1, colour);
    putpixel(page, x + 1, y + 1, colour);
}

// Where the page may be drawn on: the whole page, a rectangle the blocks
// straddle, or no clipping at all (only for blocks inside the page).
enum Clip { CLIP_PAGE, CLIP_INNER, CLIP_OFF };

struct DotCase {
    const char *name;
    int depth;  // page colour depth
    int mode;   // drawing mode
    Clip clip;
};

class DotTest : public testing::TestWithParam<DotCase> {
  protected:
    // A page of the case's depth, mode and clip, its pixels a fixed pattern so
    // a translucent or XOR dot shows what it drew over.
    BITMAP *make_page(const DotCase &c) {
        BITMAP *page = create_bitmap_ex(c.depth, 330, 250);
        for (int y = 0; y < page->h; ++y) {
            for (int x = 0; x < page->w; ++x)
                putpixel(page, x, y, makecol_depth(c.depth, x * 7 & 255, y * 5 & 255, 90));
        }
        if (c.clip == CLIP_INNER) set_clip_rect(page, 10, 20, 300, 229);
        if (c.clip == CLIP_OFF) set_clip_state(page, FALSE);
        return page;
    }

    void TearDown() override { solid_mode(); }
};

TEST_P(DotTest, SameAsFourPutpixels) {
    const DotCase &c = GetParam();
    BITMAP *expected = make_page(c);
    BITMAP *drawn = make_page(c);
    BITMAP *drawn_on_target = make_page(c);
    drawing_mode(c.mode, nullptr, 0, 0);
    set_trans_blender(0, 0, 0, 128);
    const int colour = makecol_depth(c.depth, 200, 100, 50) | (c.depth == 16 ? 0x10000 : 0);
    // Off screen, the screen's edges, the inner clip rectangle's edges, inside.
    const int xs[] = {-2, -1, 0, 1, 9, 10, 11, 150, 299, 300, 301, 318, 319, 320};
    const int ys[] = {-2, -1, 0, 1, 19, 20, 21, 120, 228, 229, 230, 238, 239, 240};
    const DotTarget target = dot_target(drawn_on_target);
    for (int x : xs) {
        for (int y : ys) {
            if (c.clip == CLIP_OFF && (x >= 319 || y >= 239)) continue; // would leave the rows
            reference_dot(expected, x, y, colour);
            draw_dot(drawn, x, y, colour);
            draw_dot(target, x, y, colour);
        }
    }
    for (int y = 0; y < expected->h; ++y) {
        for (int x = 0; x < expected->w; ++x) {
            const int want = getpixel(expected, x, y);
            ASSERT_EQ(getpixel(drawn, x, y), want) << "pixel " << x << ", " << y;
            ASSERT_EQ(getpixel(drawn_on_target, x, y), want) << "target, pixel " << x << ", " << y;
        }
    }
    destroy_bitmap(expected);
    destroy_bitmap(drawn);
    destroy_bitmap(drawn_on_target);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, DotTest,
    testing::Values(DotCase{"solid16_page", 16, DRAW_MODE_SOLID, CLIP_PAGE},
                    DotCase{"solid16_inner_clip", 16, DRAW_MODE_SOLID, CLIP_INNER},
                    DotCase{"solid16_no_clip", 16, DRAW_MODE_SOLID, CLIP_OFF},
                    DotCase{"trans16_page", 16, DRAW_MODE_TRANS, CLIP_PAGE},
                    DotCase{"xor16_inner_clip", 16, DRAW_MODE_XOR, CLIP_INNER},
                    DotCase{"solid32_page", 32, DRAW_MODE_SOLID, CLIP_PAGE},
                    DotCase{"solid8_inner_clip", 8, DRAW_MODE_SOLID, CLIP_INNER}),
    [](const testing::TestParamInfo<DotCase> &info) { return std::string(info.param.name); });

} // namespace

// TrueType text: loading, blending into every depth, clipping, metrics and the
// score-panel layout, all through the library's own text calls.
#include <gtest/gtest.h>

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/ttf_font.h"

namespace {

constexpr const char *FONT_PATH = "data/arial.ttf";

using BitmapPtr = std::unique_ptr<BITMAP, void (*)(BITMAP *)>;

// A memory bitmap of `depth` cleared to `colour`.
BitmapPtr make_bitmap(int depth, int w, int h, int colour) {
    BitmapPtr bmp(create_bitmap_ex(depth, w, h), destroy_bitmap);
    if (bmp) clear_to_color(bmp.get(), colour);
    return bmp;
}

// Inclusive bounds of the pixels that differ from `background`; empty when
// x0 > x1.
struct Ink {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    bool empty() const { return x0 > x1; }
};

// Where anything was drawn over a bitmap cleared to `background`.
Ink find_ink(BITMAP *bmp, int background) {
    Ink ink;
    for (int y = 0; y < bmp->h; ++y)
        for (int x = 0; x < bmp->w; ++x)
            if (getpixel(bmp, x, y) != background) {
                ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
                ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
            }
    return ink;
}

// One font loaded the way the game loads it, with what made it.
struct LoadedFont {
    TtfFace *face = nullptr;
    TtfRenderer *renderer = nullptr;
    FONT *font = nullptr;
};

// Loads data/arial.ttf at `pixels` square.
LoadedFont load_font(int pixels) {
    LoadedFont f;
    f.face = ttf_load_face(FONT_PATH, 0);
    f.renderer = ttf_create_renderer(f.face);
    ttf_set_size_pixels(f.renderer, pixels, pixels);
    f.font = ttf_create_allegro_font(f.renderer);
    return f;
}

// Frees what load_font made.
void unload_font(LoadedFont &f) {
    if (f.font) destroy_font(f.font);
    ttf_destroy_renderer(f.renderer);
    ttf_destroy_face(f.face);
    f = {};
}

// The game's two fonts, loaded once for the suite.
class TtfFontTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        large = load_font(13);
        small = load_font(10);
    }
    static void TearDownTestSuite() {
        unload_font(large);
        unload_font(small);
    }
    void SetUp() override {
        ASSERT_NE(large.font, nullptr);
        ASSERT_NE(small.font, nullptr);
    }
    static FONT *font_at(int pixels) { return pixels == 13 ? large.font : small.font; }

    static inline LoadedFont large, small;
};

TEST(TtfFontLoad, RejectsWhatCannotBeLoaded) {
    EXPECT_EQ(ttf_load_face("data/no_such_font.ttf", 0), nullptr);
    EXPECT_EQ(ttf_load_face(FONT_PATH, 7), nullptr); // the file holds one face
    EXPECT_EQ(ttf_create_renderer(nullptr), nullptr);
    EXPECT_EQ(ttf_create_allegro_font(nullptr), nullptr);

    TtfFace *face = ttf_load_face(FONT_PATH, 0);
    ASSERT_NE(face, nullptr);
    TtfRenderer *r = ttf_create_renderer(face);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ttf_create_allegro_font(r), nullptr) << "no size chosen yet";
    ttf_destroy_renderer(r);
    ttf_destroy_face(face);
}

// Glyphs blend from the background to the foreground in every depth: full
// pixels take the foreground exactly, edges fall between, and nothing lands
// outside the text cell or off the glyphs.
TEST_F(TtfFontTest, BlendsCoverageIntoEveryDepth) {
    struct Case {
        int depth;
        int pixels;
        int r, g, b; // foreground; r < 0 passes -1 (drawn white)
    };
    const Case cases[] = {
        {16, 13, -1, 0, 0},     // the game's case, library "own colours" = white
        {16, 10, 255, 128, 0},  // coloured, small font
        {15, 13, 0, 255, 64},   //
        {24, 13, 255, 128, 0},  // through getpixel/putpixel
        {32, 10, 40, 200, 255}, //
    };
    const char *text = "Hi 80";
    const int tx = 4, ty = 5;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " size " << c.pixels);
        FONT *f = font_at(c.pixels);
        const int bg = makecol_depth(c.depth, 0, 0, 96);
        BitmapPtr bmp = make_bitmap(c.depth, 80, 30, bg);
        ASSERT_TRUE(bmp);
        const int fg = c.r < 0 ? -1 : makecol_depth(c.depth, c.r, c.g, c.b);
        const int full = c.r < 0 ? makecol_depth(c.depth, 255, 255, 255) : fg;
        textout_ex(bmp.get(), f, text, tx, ty, fg, -1);

        const int cx1 = tx + text_length(f, text), cy1 = ty + text_height(f);
        int n_full = 0, n_edge = 0, n_untouched = 0;
        for (int y = 0; y < bmp->h; ++y) {
            for (int x = 0; x < bmp->w; ++x) {
                const int p = getpixel(bmp.get(), x, y);
                if (x < tx || x >= cx1 || y < ty || y >= cy1) {
                    ASSERT_EQ(p, bg) << "outside the cell at " << x << "," << y;
                    continue;
                }
                n_full += p == full;
                n_untouched += p == bg;
                n_edge += p != full && p != bg;
                const int chans[3][3] = {
                    {getr_depth(c.depth, p), getr_depth(c.depth, bg), getr_depth(c.depth, full)},
                    {getg_depth(c.depth, p), getg_depth(c.depth, bg), getg_depth(c.depth, full)},
                    {getb_depth(c.depth, p), getb_depth(c.depth, bg), getb_depth(c.depth, full)}};
                for (const auto &ch : chans) {
                    ASSERT_GE(ch[0], std::min(ch[1], ch[2])) << "at " << x << "," << y;
                    ASSERT_LE(ch[0], std::max(ch[1], ch[2])) << "at " << x << "," << y;
                }
            }
        }
        EXPECT_GT(n_full, 0) << "no pixel took the foreground";
        EXPECT_GT(n_edge, 5) << "no anti-aliased pixels";
        EXPECT_GT(n_untouched, 20) << "the transparent background was painted";
    }
}

TEST_F(TtfFontTest, OpaqueBackgroundFillsTheWholeCell) {
    const int blue = makecol(0, 0, 255), green = makecol(0, 255, 0), white = makecol(255, 255, 255);
    BitmapPtr bmp = make_bitmap(16, 80, 30, blue);
    const char *text = "Ab 1";
    textout_ex(bmp.get(), large.font, text, 3, 4, white, green);

    const int cx1 = 3 + text_length(large.font, text), cy1 = 4 + text_height(large.font);
    int n_green = 0, n_white = 0;
    for (int y = 0; y < bmp->h; ++y) {
        for (int x = 0; x < bmp->w; ++x) {
            const int p = getpixel(bmp.get(), x, y);
            const bool inside = x >= 3 && x < cx1 && y >= 4 && y < cy1;
            ASSERT_EQ(p == blue, !inside) << "at " << x << "," << y;
            n_green += p == green;
            n_white += p == white;
        }
    }
    EXPECT_GT(n_green, 50);
    EXPECT_GT(n_white, 10);
}

// Text drawn into a sub-bitmap of a sentinel-filled parent: any write outside
// the sub-bitmap (or outside a narrower clip rectangle) shows in the parent.
TEST_F(TtfFontTest, NeverDrawsOutsideTheClipRectangle) {
    enum Clip { CLIP_BITMAP, CLIP_NARROW, CLIP_OFF };
    struct Case {
        int x, y;
        Clip clip; // CLIP_NARROW: (4,3)-(15,8) inside the sub-bitmap
        bool expect_ink;
    };
    const Case cases[] = {
        {-7, -5, CLIP_BITMAP, true},          // hanging off the top-left corner
        {18, 6, CLIP_BITMAP, true},           // off the right and bottom edges
        {-1000, 2, CLIP_BITMAP, false},       // wholly left
        {2, 5000, CLIP_BITMAP, false},        // wholly below
        {INT_MAX - 5, 0, CLIP_BITMAP, false}, // the pen would overflow an int
        {INT_MIN + 5, INT_MIN, CLIP_BITMAP, false},
        {-2, -2, CLIP_NARROW, true}, // clipped by the rectangle, not the edges
        {-7, 6, CLIP_OFF, true},     // clipping off: still only the bitmap
    };
    const int sentinel = makecol(255, 0, 255), black = makecol(0, 0, 0);
    const int white = makecol(255, 255, 255), grey = makecol(90, 90, 90);
    const int sx = 30, sy = 20, sw = 24, sh = 12;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
        BitmapPtr parent = make_bitmap(16, 100, 60, sentinel);
        BitmapPtr sub(create_sub_bitmap(parent.get(), sx, sy, sw, sh), destroy_bitmap);
        ASSERT_TRUE(sub);
        clear_to_color(sub.get(), black);
        int cl = 0, ct = 0, cr = sw - 1, cb = sh - 1;
        if (c.clip == CLIP_NARROW) {
            cl = 4, ct = 3, cr = 15, cb = 8;
            set_clip_rect(sub.get(), cl, ct, cr, cb);
        }
        if (c.clip == CLIP_OFF) set_clip_state(sub.get(), FALSE);
        textout_ex(sub.get(), large.font, "Wg@8", c.x, c.y, white, grey);
        textout_ex(sub.get(), small.font, "Wg@8", c.x, c.y, white, -1);

        bool ink = false;
        for (int y = 0; y < parent->h; ++y) {
            for (int x = 0; x < parent->w; ++x) {
                const int p = getpixel(parent.get(), x, y);
                const int lx = x - sx, ly = y - sy;
                if (lx < 0 || lx >= sw || ly < 0 || ly >= sh)
                    ASSERT_EQ(p, sentinel) << "outside the sub-bitmap at " << lx << "," << ly;
                else if (lx < cl || lx > cr || ly < ct || ly > cb)
                    ASSERT_EQ(p, black) << "outside the clip rectangle at " << lx << "," << ly;
                else
                    ink |= p != black;
            }
        }
        EXPECT_EQ(ink, c.expect_ink);
    }
}

TEST_F(TtfFontTest, TextLengthIsTheSumOfItsCharactersAndCentres) {
    const std::string text = "Wave 12: Attack!";
    for (FONT *f : {large.font, small.font}) {
        int sum = 0;
        for (char ch : text)
            sum += text_length(f, std::string(1, ch).c_str());
        EXPECT_EQ(text_length(f, text.c_str()), sum);
        EXPECT_GT(sum, 0);

        // Centred text fills exactly the cell centred on x, as the title pages
        // lay it out.
        const int black = makecol(0, 0, 0);
        BitmapPtr bmp = make_bitmap(16, 200, 30, black);
        textout_centre_ex(bmp.get(), f, text.c_str(), 100, 2, makecol(255, 255, 255),
                          makecol(0, 0, 200));
        const Ink ink = find_ink(bmp.get(), black);
        EXPECT_EQ(ink.x0, 100 - sum / 2);
        EXPECT_EQ(ink.x1, 100 - sum / 2 + sum - 1);
        EXPECT_EQ(ink.y0, 2);
        EXPECT_EQ(ink.y1, 2 + text_height(f) - 1);
    }
}

// The score panel prints "%08d" into short strips with a negative y; every
// digit must land whole inside the strip.
TEST_F(TtfFontTest, ScorePanelDigitsFitTheirStrip) {
    struct Case {
        int pixels, y, rows;
    };
    const Case cases[] = {{13, -4, 12}, {13, -2, 14}, {10, -2, 14}};
    const int margin = 20, black = makecol(0, 0, 0), white = makecol(255, 255, 255);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.pixels << " at y " << c.y);
        FONT *f = font_at(c.pixels);
        // The strip sits `margin` rows down a taller bitmap so that ink which
        // would be clipped off the real strip still shows.
        BitmapPtr bmp = make_bitmap(16, 160, c.rows + 2 * margin, black);
        textprintf_ex(bmp.get(), f, 0, margin + c.y, white, -1, "%08d", 12345678);
        textprintf_ex(bmp.get(), f, 80, margin + c.y, white, -1, "%08d", 90000000);
        const Ink ink = find_ink(bmp.get(), black);
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.y0, margin);
        EXPECT_LT(ink.y1, margin + c.rows);
    }
}

TEST_F(TtfFontTest, BytesOutsideAsciiDrawNothing) {
    std::string odd;
    for (int b = 1; b < 256; ++b)
        if (b < 32 || b > 126) odd += static_cast<char>(b);
    const int space = text_length(large.font, " ");
    const int black = makecol(0, 0, 0), white = makecol(255, 255, 255);
    BitmapPtr bmp = make_bitmap(16, 40, 20, black);

    textout_ex(bmp.get(), large.font, odd.c_str(), 0, 0, white, -1);
    EXPECT_TRUE(find_ink(bmp.get(), black).empty());
    EXPECT_EQ(text_length(large.font, odd.c_str()), space * static_cast<int>(odd.size()));
    EXPECT_EQ(text_length(large.font, "A\xe9"
                                      "B"),
              text_length(large.font, "A B"));

    // Signed-char text reaches the font as negative characters.
    const FONT_VTABLE *vt = large.font->vtable;
    for (int ch : {-1, -23, -128, 0, 127, 233, 1000, INT_MIN, INT_MAX}) {
        EXPECT_EQ(vt->char_length(large.font, ch), space) << ch;
        EXPECT_EQ(vt->render_char(large.font, ch, white, -1, bmp.get(), 2, 2), space) << ch;
    }
    EXPECT_TRUE(find_ink(bmp.get(), black).empty());
}

} // namespace

namespace {

// Text drawn into a masked panel must not tint its edges with the mask colour:
// every pixel stays transparent or becomes a shade of the text colour.
TEST_F(TtfFontTest, EdgesOverTheMaskColourAreNotTinted) {
    BITMAP *panel = create_bitmap_ex(16, 80, 12);
    const int mask = bitmap_mask_color(panel);
    clear_to_color(panel, mask);
    textprintf_centre_ex(panel, font_at(13), 40, -4, makecol_depth(16, 255, 255, 255), -1, "%08d",
                         1234567);
    int ink = 0;
    for (int y = 0; y < panel->h; y++) {
        for (int x = 0; x < panel->w; x++) {
            int c = getpixel(panel, x, y);
            if (c == mask) continue;
            ink++;
            int r = getr_depth(16, c), g = getg_depth(16, c), b = getb_depth(16, c);
            ASSERT_LE(std::abs(r - g), 8) << x << "," << y;
            ASSERT_LE(std::abs(b - g), 8) << x << "," << y;
        }
    }
    EXPECT_GT(ink, 40);
    destroy_bitmap(panel);
}

} // namespace

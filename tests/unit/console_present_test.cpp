// The console's scaled present on memory bitmaps laid out as frame buffers
// lay theirs out: every colour in the fields the driver names, every page
// pixel one square block, only changed rows written again.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstring>
#include <string>

#include "display/console_present.h"
#include "display/pages.h"
#include "display/window_scale.h"

namespace {

// Frame buffers met on today's handhelds and the emulated machines.
struct NamedLayout {
    // Printed when a check fails, so the report says which layout was in use.
    const char *name;
    PixelLayout layout;
};
// Each row holds the pixel's depth, then offset and length in bits for red, green, blue and the
// spare or alpha field. Later tests pick rows by index, so a new layout belongs at the end.
const NamedLayout LAYOUTS[] = {
    {"16 bits, red on top (the handheld's own)", {16, {11, 5}, {5, 6}, {0, 5}, {0, 0}}},
    {"16 bits, red at 0 (vfb)", {16, {0, 5}, {5, 6}, {11, 5}, {0, 0}}},
    {"16 bits, 1-5-5-5 red at 0 (vfb asked with a transparency)", {16, {0, 5}, {5, 5}, {10, 5}, {15, 1}}},
    {"24 bits, red at 16", {24, {16, 8}, {8, 8}, {0, 8}, {0, 0}}},
    {"24 bits, red at 0 (vfb)", {24, {0, 8}, {8, 8}, {16, 8}, {0, 0}}},
    {"32 bits, XRGB8888 (virtio GPU)", {32, {16, 8}, {8, 8}, {0, 8}, {0, 0}}},
    {"32 bits, red at 0 (vfb)", {32, {0, 8}, {8, 8}, {16, 8}, {24, 8}}},
    {"32 bits, 6 bits a colour", {32, {18, 6}, {10, 6}, {2, 6}, {0, 0}}},
};

// The raw pixel at (x, y) of a 16-, 24- or 32-bit bitmap.
uint32_t raw_pixel(BITMAP *bmp, int x, int y) {
    // Whole bytes only: a depth of 15 would give 1 here.
    const int bytes = bitmap_color_depth(bmp) / 8;
    const uint8_t *p = bmp->line[y] + x * bytes;
    uint32_t v = 0;
    // The lowest address gives the lowest bits, so the bytes 0x34 0x12 read as 0x1234 and a
    // field's offset counts from bit 0 at each depth.
    for (int i = 0; i < bytes; i++) v |= uint32_t{p[i]} << (8 * i);
    return v;
}

// A field's value in a pixel.
int field_value(uint32_t pixel, const ColourField &field) {
    // For 0xF800 and a field at 11 of 5 bits: 0xF800 >> 11 is 31, and the mask is 31. A length of
    // 0 gives 0.
    return static_cast<int>((pixel >> field.offset) & ((1u << field.length) - 1));
}

// A page holding every one of the 65536 colours once, row after row.
BITMAP *every_colour_page() {
    BITMAP *page = create_bitmap_ex(16, SCREEN_W_PX, SCREEN_H_PX);
    // The colour is the pixel's running number cut to 16 bits, so it starts again from 0 after
    // 65535. Neighbours always differ, which makes a shifted column or row show up.
    for (int y = 0; y < SCREEN_H_PX; y++)
        for (int x = 0; x < SCREEN_W_PX; x++)
            reinterpret_cast<uint16_t *>(page->line[y])[x] = static_cast<uint16_t>(y * SCREEN_W_PX + x);
    // The caller owns the page and destroys it.
    return page;
}

TEST(ConsolePresent, EveryColourIsTheDesktopsInTheFrameBuffersOwnFields) {
    // The desktop's colours: the window's one-pass copy to 32 bits, red at 16.
    BITMAP *page = every_colour_page();
    lay_out_16_bit_colours();
    ASSERT_TRUE(direct_scale_depth(32));
    BITMAP *desktop = create_bitmap_ex(32, SCREEN_W_PX, SCREEN_H_PX);
    scale_blit(page, desktop, 1);
    for (const NamedLayout &l : LAYOUTS) {
        ASSERT_TRUE(console_layout_supported(l.layout)) << l.name;
        // Setting the layout also makes the next present write every row. The page stays the same
        // through the loop, so without this a new buffer would be taken as already showing it.
        use_console_layout(l.layout);
        BITMAP *fb = create_bitmap_ex(l.layout.depth, SCREEN_W_PX, SCREEN_H_PX);
        present_console_rows(page, fb, 1, 0, 0);
        int wrong = 0;
        for (int y = 0; y < SCREEN_H_PX; y++)
            for (int x = 0; x < SCREEN_W_PX; x++) {
                const uint32_t want = raw_pixel(desktop, x, y);
                const uint32_t got = raw_pixel(fb, x, y);
                const int want_rgb[3] = {static_cast<int>(want >> 16 & 255), static_cast<int>(want >> 8 & 255),
                                         static_cast<int>(want & 255)};
                // Only the three colour fields are compared; alpha and padding bits may hold
                // anything.
                const ColourField fields[3] = {l.layout.red, l.layout.green, l.layout.blue};
                // The desktop's 8 bits lose their low ones to fit the field: 132 in a 5-bit field
                // must be 132 >> 3 = 16. Misses are counted, so a broken layout gives one failure
                // and not thousands.
                for (int c = 0; c < 3; c++)
                    wrong += field_value(got, fields[c]) != want_rgb[c] >> (8 - fields[c].length);
            }
        EXPECT_EQ(wrong, 0) << l.name;
        destroy_bitmap(fb);
    }
    destroy_bitmap(desktop);
    destroy_bitmap(page);
}

TEST(ConsolePresent, EveryPagePixelIsOneBlockCentredAndTheBorderIsKept) {
    BITMAP *page = every_colour_page();
    struct Case {
        int w, h;  // a panel's mode
        // Index into LAYOUTS.
        int layout;
    };
    const Case cases[] = {
        {640, 480, 1}, {720, 720, 5}, {800, 480, 6}, {1024, 600, 2}, {1280, 720, 4}, {1280, 800, 5},
        {2560, 1920, 0},
    };
    for (const Case &c : cases) {
        const PixelLayout &layout = LAYOUTS[c.layout].layout;
        use_console_layout(layout);
        const int scale = largest_scale_within(c.w, c.h);
        // Half of what the scaled page leaves over: at 2x on 1024x600, a 320x240 page starts at
        // (192, 60).
        const int ox = (c.w - SCREEN_W_PX * scale) / 2, oy = (c.h - SCREEN_H_PX * scale) / 2;
        BITMAP *fb = create_bitmap_ex(layout.depth, c.w, c.h);
        constexpr uint8_t BORDER = 0x5a;
        // One repeated byte makes the border the same pixel value at any depth.
        for (int y = 0; y < fb->h; y++) memset(fb->line[y], BORDER, static_cast<size_t>(fb->w) * layout.depth / 8);
        present_console_rows(page, fb, scale, ox, oy);
        // Where the page fills the whole mode this corner belongs to the page, but then no pixel
        // lies outside and the value goes unused.
        const uint32_t border = raw_pixel(fb, 0, 0);
        int wrong = 0;
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                const bool inside = x >= ox && x < ox + SCREEN_W_PX * scale && y >= oy && y < oy + SCREEN_H_PX * scale;
                // The division maps a whole block to one page pixel: at 2x from column 192,
                // columns 192 and 193 give 0, and 194 gives 1. console_pixel follows the layout
                // set above, so this test checks places; the colours are checked by the test
                // before.
                const uint32_t want =
                    inside ? console_pixel(static_cast<uint16_t>(getpixel(page, (x - ox) / scale, (y - oy) / scale)))
                           : border;
                wrong += raw_pixel(fb, x, y) != want;
            }
        EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << " at " << scale << "x, " << LAYOUTS[c.layout].name;
        destroy_bitmap(fb);
    }
    destroy_bitmap(page);
}

TEST(ConsolePresent, OnlyTheRowsThatChangedAreWrittenAgain) {
    BITMAP *page = every_colour_page();
    const PixelLayout &layout = LAYOUTS[6].layout;
    use_console_layout(layout);
    BITMAP *fb = create_bitmap_ex(32, 1280, 720);
    clear_bitmap(fb);
    // The end is one past the last row written, so equal numbers mean nothing was written.
    auto span = [](RowSpan s) { return std::to_string(s.first) + ".." + std::to_string(s.end); };
    EXPECT_EQ(span(present_console_rows(page, fb, 3, 160, 0)), "0..240") << "the first page is whole";
    EXPECT_EQ(span(present_console_rows(page, fb, 3, 160, 0)), "0..0") << "a still page writes nothing";
    // A row the present believes shown is left alone: scribbled on, it stays.
    memset(fb->line[3 * 100], 0, 1280 * 4);
    // Both points get a colour they did not have, in rows 20 and 201, so the span must run from 20
    // to 202.
    putpixel(page, 7, 20, 0);
    putpixel(page, 300, 201, 0xffff);
    EXPECT_EQ(span(present_console_rows(page, fb, 3, 160, 0)), "20..202");
    // The far corner of the 3x3 block, which shows that the whole block was filled and not just
    // its first pixel.
    EXPECT_EQ(raw_pixel(fb, 160 + 7 * 3 + 2, 20 * 3 + 2), console_pixel(0));
    EXPECT_EQ(raw_pixel(fb, 160 + 300 * 3, 201 * 3 + 1), console_pixel(0xffff));
    // Row 100 lies inside the reported span, yet its zeros must survive: the span only bounds the
    // changed rows, and those between are still skipped.
    EXPECT_EQ(raw_pixel(fb, 160 + 50, 3 * 100), 0u) << "an unchanged row was written";
    EXPECT_EQ(span(present_console_rows(page, fb, 2, 0, 0)), "0..240") << "another scale is whole";
    use_console_layout(layout);
    EXPECT_EQ(span(present_console_rows(page, fb, 2, 0, 0)), "0..240") << "a new layout is whole";
    // At 4x the page needs 960 rows and the buffer has 720.
    EXPECT_EQ(span(present_console_rows(page, fb, 4, 0, 0)), "0..0") << "too large for the target: nothing";
    destroy_bitmap(fb);
    destroy_bitmap(page);
}

TEST(ConsolePresent, LayoutsTheGameDrawsIn) {
    struct Case {
        PixelLayout layout;
        // Two separate answers: whether the present can convert to the layout, and whether its
        // colour fields are 5-6-5 with nothing else laid over them, in either red and blue order.
        bool supported, five_six_five;
        const char *why;
    };
    const Case cases[] = {
        {{16, {11, 5}, {5, 6}, {0, 5}, {0, 0}}, true, true, "the pages' own"},
        {{16, {0, 5}, {5, 6}, {11, 5}, {0, 0}}, true, true, "red and blue swapped: the library draws it"},
        {{16, {0, 5}, {5, 5}, {10, 5}, {15, 1}}, true, false, "1-5-5-5: converted, never drawn in"},
        {{16, {10, 5}, {5, 5}, {0, 5}, {0, 0}}, true, false, "15 bits in 16"},
        {{16, {11, 5}, {5, 6}, {0, 5}, {15, 1}}, true, false, "an alpha over green"},
        {{32, {16, 8}, {8, 8}, {0, 8}, {24, 8}}, true, false, "ARGB"},
        {{8, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, false, false, "a colour map"},
        {{32, {20, 10}, {10, 10}, {0, 10}, {0, 0}}, false, false, "10 bits a colour"},
        {{16, {8, 8}, {5, 6}, {0, 5}, {0, 0}}, false, false, "red over green"},
        {{16, {12, 5}, {5, 6}, {0, 5}, {0, 0}}, false, false, "red past the pixel"},
        {{24, {16, 8}, {8, 0}, {0, 8}, {0, 0}}, false, false, "no green"},
    };
    for (const Case &c : cases) {
        // A refused layout has a field that is missing, too long, overlapping or outside the
        // pixel: red at 12 with 5 bits would need bit 16 of a 16-bit pixel.
        EXPECT_EQ(console_layout_supported(c.layout), c.supported) << c.why;
        EXPECT_EQ(layout_is_5_6_5(c.layout), c.five_six_five) << c.why;
    }
}

} // namespace

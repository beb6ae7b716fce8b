// The console's scaled present, converting to the frame buffer's own layout.
#include "display/console_present.h"

#include <algorithm>
#include <cstring>

#include <allegro/internal/aintern.h>

#include "display/pages.h"

namespace {

constexpr int NUM_COLOURS_16 = 65536;  // every page colour
constexpr int MAX_PIXEL_BYTES = 4;     // a 32-bit frame buffer's pixel

// Every page colour as a pixel of the frame buffer's layout, filled once
// when the console's screen opens.
uint32_t layout_table[NUM_COLOURS_16];

// One target line, widened here in the processor's own memory and then
// copied to each of the factor lines of the frame buffer it stands for.
uint8_t line_buffer[SCREEN_W_PX * MAX_WINDOW_SCALE * MAX_PIXEL_BYTES];

// The page last shown, and where: rows equal to it are still on the target.
uint16_t shown_rows[SCREEN_H_PX][SCREEN_W_PX];
struct ShownAt {
    BITMAP *target;  // null when nothing is known to be on it
    int factor, x, y;
} shown_at = {nullptr, 0, 0, 0};

// The top bits of an 8-bit colour that a field holds, in their place.
uint32_t place(uint32_t colour8, const ColourField &field) {
    return (colour8 >> (8 - field.length)) << field.offset;
}

// The bits a field covers in a pixel.
uint32_t field_bits(const ColourField &field) {
    return ((uint32_t{1} << field.length) - 1) << field.offset;
}

// Widens one 16-bit row into `out` as BYTES-byte pixels of the layout, each
// written `S` times. A fixed count lets the compiler unroll the inner loop.
template <int S, int BYTES>
void widen_row(const uint16_t *in, uint8_t *out) {
    for (int x = 0; x < SCREEN_W_PX; x++) {
        const uint32_t v = layout_table[in[x]];
        if constexpr (BYTES == 2) {
            uint16_t *o = reinterpret_cast<uint16_t *>(out) + x * S;
            for (int k = 0; k < S; k++) o[k] = static_cast<uint16_t>(v);
        } else if constexpr (BYTES == 4) {
            uint32_t *o = reinterpret_cast<uint32_t *>(out) + x * S;
            for (int k = 0; k < S; k++) o[k] = v;
        } else {
            uint8_t *o = out + x * S * 3;
            for (int k = 0; k < S; k++) {
                o[3 * k] = static_cast<uint8_t>(v);
                o[3 * k + 1] = static_cast<uint8_t>(v >> 8);
                o[3 * k + 2] = static_cast<uint8_t>(v >> 16);
            }
        }
    }
}

using RowWidener = void (*)(const uint16_t *in, uint8_t *out);

// The wideners of one pixel size, indexed by the scale; 0 is no scale.
template <int BYTES>
constexpr RowWidener ROW_WIDENERS[] = {
    nullptr,                // 0: not a scale
    widen_row<1, BYTES>,    // 1: a 320x240 panel
    widen_row<2, BYTES>,    // 2: 640x480, 800x480, 720x720, 1024x600
    widen_row<3, BYTES>,    // 3: 1280x720, 1280x800
    widen_row<4, BYTES>,    // 4: 1280x960 and up
    widen_row<5, BYTES>,    // 5
    widen_row<6, BYTES>,    // 6
    widen_row<7, BYTES>,    // 7
    widen_row<8, BYTES>,    // 8: the largest the view takes
};
static_assert(sizeof(ROW_WIDENERS<2>) / sizeof(ROW_WIDENERS<2>[0]) == MAX_WINDOW_SCALE + 1);

// The widener for a target of `bytes`-byte pixels at `factor`.
RowWidener row_widener(int bytes, int factor) {
    if (bytes == 2) return ROW_WIDENERS<2>[factor];
    if (bytes == 3) return ROW_WIDENERS<3>[factor];
    return ROW_WIDENERS<4>[factor];
}

// Whether the scaled page fits wholly on `target` at (x, y) in one pass.
bool present_fits(BITMAP *page, BITMAP *target, int factor, int x, int y) {
    const int depth = bitmap_color_depth(target);
    return bitmap_color_depth(page) == 16 && page->w == SCREEN_W_PX && page->h == SCREEN_H_PX &&
           (depth == 16 || depth == 24 || depth == 32) && factor >= MIN_WINDOW_SCALE &&
           factor <= MAX_WINDOW_SCALE && x >= 0 && y >= 0 && x + SCREEN_W_PX * factor <= target->w &&
           y + SCREEN_H_PX * factor <= target->h;
}

} // namespace

bool console_layout_supported(const PixelLayout &layout) {
    if (layout.depth != 16 && layout.depth != 24 && layout.depth != 32) return false;
    uint32_t covered = 0;
    for (const ColourField &field : {layout.red, layout.green, layout.blue}) {
        if (field.length < 1 || field.length > 8 || field.offset < 0 ||
            field.offset + field.length > layout.depth)
            return false;
        if (covered & field_bits(field)) return false;  // two colours on the same bits
        covered |= field_bits(field);
    }
    return true;
}

bool layout_is_5_6_5(const PixelLayout &layout) {
    const bool ends = (layout.red.offset == 11 && layout.blue.offset == 0) ||
                      (layout.red.offset == 0 && layout.blue.offset == 11);
    return layout.depth == 16 && ends && layout.red.length == 5 && layout.blue.length == 5 &&
           layout.green.offset == 5 && layout.green.length == 6 && layout.alpha.length == 0;
}

void use_console_layout(const PixelLayout &layout) {
    // The desktop's own colours: the library's converter to 32 bits (red at
    // 16), which the window's present goes through; its widening of green
    // is its own. Without one, the library's getr16 and the rest.
    COLORCONV_BLITTER_FUNC *convert = _get_colorconv_blitter(16, 32);
    static uint16_t row_in[256];
    static uint32_t row_out[256];
    for (int high = 0; high < 256; high++) {
        for (int low = 0; low < 256; low++) row_in[low] = static_cast<uint16_t>(high << 8 | low);
        if (convert) {
            GRAPHICS_RECT from = {256, 1, 256 * 2, row_in};
            GRAPHICS_RECT to = {256, 1, 256 * 4, row_out};
            convert(&from, &to);
        } else {
            for (int low = 0; low < 256; low++) {
                const int c = row_in[low];
                row_out[low] = static_cast<uint32_t>(_rgb_scale_5[c >> 11 & 31] << 16 |
                                                     _rgb_scale_6[c >> 5 & 63] << 8 | _rgb_scale_5[c & 31]);
            }
        }
        for (int low = 0; low < 256; low++) {
            const uint32_t v = row_out[low];
            layout_table[high << 8 | low] = place(v >> 16 & 255, layout.red) |
                                            place(v >> 8 & 255, layout.green) | place(v & 255, layout.blue);
        }
    }
    if (convert) _release_colorconv_blitter(convert);
    forget_console_rows();
}

void forget_console_rows() { shown_at = {nullptr, 0, 0, 0}; }

uint32_t console_pixel(uint16_t colour) { return layout_table[colour]; }

RowSpan present_console_rows(BITMAP *page, BITMAP *target, int factor, int x, int y) {
    if (!present_fits(page, target, factor, x, y)) return {0, 0};
    const int bytes = bitmap_color_depth(target) / 8;
    const RowWidener widen = row_widener(bytes, factor);
    const size_t row_bytes = static_cast<size_t>(bytes) * SCREEN_W_PX * static_cast<size_t>(factor);
    const size_t left = static_cast<size_t>(bytes) * static_cast<size_t>(x);
    const bool known = shown_at.target == target && shown_at.factor == factor && shown_at.x == x &&
                       shown_at.y == y;
    RowSpan changed = {SCREEN_H_PX, 0};
    for (int row = 0; row < SCREEN_H_PX; row++) {
        const uint16_t *in = reinterpret_cast<const uint16_t *>(bmp_read_line(page, row));
        if (known && memcmp(in, shown_rows[row], sizeof shown_rows[row]) == 0) continue;
        memcpy(shown_rows[row], in, sizeof shown_rows[row]);
        widen(in, line_buffer);
        for (int k = 0; k < factor; k++) {
            uint8_t *line = reinterpret_cast<uint8_t *>(bmp_write_line(target, y + row * factor + k));
            memcpy(line + left, line_buffer, row_bytes);
        }
        changed.first = std::min(changed.first, row);
        changed.end = row + 1;
    }
    bmp_unwrite_line(page);
    bmp_unwrite_line(target);
    shown_at = {target, factor, x, y};
    return changed.first < changed.end ? changed : RowSpan{0, 0};
}

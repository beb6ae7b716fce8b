// The window's whole-number scale: choosing it, and showing a page at it.
#include "display/window_scale.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <allegro/internal/aintern.h>

#include "display/pages.h"

namespace {

constexpr int NUM_COLOURS_16 = 65536;  // every 16-bit colour

// Every 16-bit colour as a pixel of the window's depth, filled once through
// the library's own converter, so the window shows the very colours it
// showed when the library converted each frame.
uint32_t colour_table[NUM_COLOURS_16];
int colour_table_depth = 0;  // the depth colour_table holds; 0 = not filled

// Fills colour_table for a 24- or 32-bit target; false when the library has
// no converter from 16 bits to that depth. Called by direct_scale_depth.
bool fill_colour_table(int depth) {
    if (colour_table_depth == depth) return true;
    if (depth != 24 && depth != 32) return false;
    COLORCONV_BLITTER_FUNC *convert = _get_colorconv_blitter(16, depth);
    if (!convert) return false;
    // One 256x256 picture holding every colour once, converted in one call.
    static uint16_t every_colour[NUM_COLOURS_16];
    static uint8_t converted[NUM_COLOURS_16 * 4];
    for (int c = 0; c < NUM_COLOURS_16; c++) every_colour[c] = static_cast<uint16_t>(c);
    const int bytes = depth / 8;
    GRAPHICS_RECT from = {256, 256, 256 * 2, every_colour};
    GRAPHICS_RECT to = {256, 256, 256 * bytes, converted};
    convert(&from, &to);
    _release_colorconv_blitter(convert);
    for (int c = 0; c < NUM_COLOURS_16; c++) {
        const uint8_t *p = converted + c * bytes;
        uint32_t v = p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
        if (bytes == 4) v |= uint32_t{p[3]} << 24;
        colour_table[c] = v;
    }
    colour_table_depth = depth;
    return true;
}

// Widens one 16-bit row into the target's bytes: every pixel written `S`
// times, as `BYTES`-byte pixels (2: the same 16-bit pixel; 3 and 4: through
// colour_table). A fixed count lets the compiler unroll the inner loop, which
// is most of the flip's cost.
template <int S, int BYTES>
void widen_row(const uint16_t *in, uint8_t *out, int w) {
    for (int x = 0; x < w; x++) {
        if constexpr (BYTES == 2) {
            uint16_t *o = reinterpret_cast<uint16_t *>(out) + x * S;
            for (int k = 0; k < S; k++) o[k] = in[x];
        } else if constexpr (BYTES == 4) {
            const uint32_t v = colour_table[in[x]];
            uint32_t *o = reinterpret_cast<uint32_t *>(out) + x * S;
            for (int k = 0; k < S; k++) o[k] = v;
        } else {
            const uint32_t v = colour_table[in[x]];
            uint8_t *o = out + x * S * 3;
            for (int k = 0; k < S; k++) {
                o[3 * k] = static_cast<uint8_t>(v);
                o[3 * k + 1] = static_cast<uint8_t>(v >> 8);
                o[3 * k + 2] = static_cast<uint8_t>(v >> 16);
            }
        }
    }
}

using RowWidener = void (*)(const uint16_t *in, uint8_t *out, int w);

// The wideners of one target pixel size, indexed by the scale; 0 is no scale.
template <int BYTES>
constexpr RowWidener ROW_WIDENERS[] = {
    nullptr,                // 0: not a scale
    widen_row<1, BYTES>,    // 1: the handheld's size
    widen_row<2, BYTES>,    // 2
    widen_row<3, BYTES>,    // 3: a 1080-line desktop
    widen_row<4, BYTES>,    // 4: a 1440-line desktop
    widen_row<5, BYTES>,    // 5
    widen_row<6, BYTES>,    // 6: a 2160-line desktop
    widen_row<7, BYTES>,    // 7
    widen_row<8, BYTES>,    // 8: the largest the settings allow
};
static_assert(sizeof(ROW_WIDENERS<2>) / sizeof(ROW_WIDENERS<2>[0]) == MAX_WINDOW_SCALE + 1);

// The widener for a target depth and scale; the depth is one
// direct_scale_depth accepts.
RowWidener row_widener(int depth, int factor) {
    if (depth == 16) return ROW_WIDENERS<2>[factor];
    if (depth == 24) return ROW_WIDENERS<3>[factor];
    return ROW_WIDENERS<4>[factor];
}

// Whether the one-pass copy can do the whole job: a 16-bit page, a target
// depth it converts to, the scale in the table, and the scaled page wholly
// inside `dst` at (x, y).
bool fast_scale_fits(BITMAP *src, BITMAP *dst, int factor, int x, int y) {
    return bitmap_color_depth(src) == 16 && direct_scale_depth(bitmap_color_depth(dst)) &&
           factor >= MIN_WINDOW_SCALE && factor <= MAX_WINDOW_SCALE && x >= 0 && y >= 0 &&
           x + src->w * factor <= dst->w &&
           y + src->h * factor <= dst->h;
}

// The page last shown through scale_changed_rows, and where: rows equal to
// it need not be scaled again, as the target still holds them.
uint16_t shown_rows[SCREEN_H_PX][SCREEN_W_PX];
struct ShownAt {
    BITMAP *dst;  // the target; null when nothing is known to be on it
    int factor, x, y;
} shown_at = {nullptr, 0, 0, 0};

// Scales page rows [first, end) of `src` onto `dst` in one pass; the caller
// has checked fast_scale_fits. Each line is reached through the bitmap's own
// line access, so a window's screen learns which lines changed.
void scale_rows(BITMAP *src, BITMAP *dst, int factor, int x, int y, int first, int end) {
    const RowWidener widen = row_widener(bitmap_color_depth(dst), factor);
    const int bytes = (bitmap_color_depth(dst) + 7) / 8;
    const size_t row_bytes = static_cast<size_t>(bytes) * static_cast<size_t>(src->w * factor);
    const size_t left = static_cast<size_t>(bytes) * static_cast<size_t>(x);
    for (int row = first; row < end; row++) {
        // The first of the row's lines is widened in place and copied to the
        // others.
        const uint16_t *in = reinterpret_cast<const uint16_t *>(bmp_read_line(src, row));
        uint8_t *line0 = reinterpret_cast<uint8_t *>(bmp_write_line(dst, y + row * factor)) + left;
        widen(in, line0, src->w);
        for (int k = 1; k < factor; k++) {
            uint8_t *line = reinterpret_cast<uint8_t *>(bmp_write_line(dst, y + row * factor + k));
            memcpy(line + left, line0, row_bytes);
        }
    }
    bmp_unwrite_line(src);
    bmp_unwrite_line(dst);
}

} // namespace

int largest_scale_within(int area_w, int area_h) {
    if (area_w <= 0 || area_h <= 0) return MIN_WINDOW_SCALE;
    const int scale = std::min(area_w / SCREEN_W_PX, area_h / SCREEN_H_PX);
    return std::clamp(scale, MIN_WINDOW_SCALE, MAX_WINDOW_SCALE);
}

int fitting_window_scale(int desktop_w, int desktop_h) {
    if (desktop_w <= 0 || desktop_h <= 0) return MIN_WINDOW_SCALE;
    // Rounded down in whole pixels, so 85% of an odd size is not rounded up.
    const long room_w = static_cast<long>(desktop_w) * DESKTOP_SHARE_PERCENT / 100;
    const long room_h = static_cast<long>(desktop_h) * DESKTOP_SHARE_PERCENT / 100;
    return largest_scale_within(static_cast<int>(room_w), static_cast<int>(room_h));
}

int parse_window_scale(const char *text) {
    if (!text) return 0;
    errno = 0;
    char *end = nullptr;
    const long value = strtol(text, &end, 10);
    if (end == text || errno == ERANGE) return 0;
    while (isspace(static_cast<unsigned char>(*end))) ++end;
    if (*end != '\0') return 0;  // "3x", "2.5": not a whole number
    if (value < MIN_WINDOW_SCALE || value > MAX_WINDOW_SCALE) return 0;
    return static_cast<int>(value);
}

WindowScaleChoice choose_window_scale(const char *setting, int desktop_w, int desktop_h) {
    const int fitting = fitting_window_scale(desktop_w, desktop_h);
    if (!setting) return {fitting, false};
    const int chosen = parse_window_scale(setting);
    if (chosen == 0) return {fitting, true};
    // A window larger than the desktop would hang off it, its close button
    // out of reach; an unknown desktop leaves the choice alone.
    if (desktop_w > 0 && desktop_h > 0 && chosen > largest_scale_within(desktop_w, desktop_h))
        return {largest_scale_within(desktop_w, desktop_h), true};
    return {chosen, false};
}

bool direct_scale_depth(int depth) { return depth == 16 || fill_colour_table(depth); }

void scale_blit(BITMAP *src, BITMAP *dst, int factor, int x, int y) {
    if (!fast_scale_fits(src, dst, factor, x, y)) {
        // Another depth or a target too small for the page: the library's
        // own copy or scaler, slower but clipped.
        if (factor == 1) blit(src, dst, 0, 0, x, y, src->w, src->h);
        else stretch_blit(src, dst, 0, 0, src->w, src->h, x, y, src->w * factor, src->h * factor);
        return;
    }
    acquire_bitmap(dst);
    scale_rows(src, dst, factor, x, y, 0, src->h);
    release_bitmap(dst);
}

RowSpan scale_changed_rows(BITMAP *src, BITMAP *dst, int factor, int x, int y) {
    const RowSpan whole = {0, src->h};
    if (src->w != SCREEN_W_PX || src->h != SCREEN_H_PX || !fast_scale_fits(src, dst, factor, x, y)) {
        forget_shown_page();
        scale_blit(src, dst, factor, x, y);
        return whole;
    }
    const bool known = shown_at.dst == dst && shown_at.factor == factor && shown_at.x == x &&
                       shown_at.y == y;
    RowSpan changed = {src->h, 0};
    acquire_bitmap(dst);
    for (int row = 0; row < src->h; row++) {
        const void *in = reinterpret_cast<const void *>(bmp_read_line(src, row));
        if (known && memcmp(in, shown_rows[row], sizeof shown_rows[row]) == 0) continue;
        memcpy(shown_rows[row], in, sizeof shown_rows[row]);
        scale_rows(src, dst, factor, x, y, row, row + 1);
        changed.first = std::min(changed.first, row);
        changed.end = row + 1;
    }
    bmp_unwrite_line(src);
    release_bitmap(dst);
    shown_at = {dst, factor, x, y};
    return changed.first < changed.end ? changed : RowSpan{0, 0};
}

void forget_shown_page() { shown_at = {nullptr, 0, 0, 0}; }

WindowView window_view = {1, 0, 0, 16, false};

WindowView centred_view(int w, int h, int scale, int depth, bool full_screen) {
    const int x = (w - SCREEN_W_PX * scale) / 2;
    const int y = (h - SCREEN_H_PX * scale) / 2;
    return {scale, x > 0 ? x : 0, y > 0 ? y : 0, depth, full_screen};
}

int parse_full_screen_setting(const char *text) {
    if (!text) return -1;
    while (*text == ' ' || *text == '\t') ++text;
    if (*text != '0' && *text != '1') return -1;
    const int value = *text - '0';
    ++text;
    while (*text == ' ' || *text == '\t') ++text;
    return *text == '\0' ? value : -1;
}

void lay_out_16_bit_colours() {
    _rgb_r_shift_16 = 11;
    _rgb_g_shift_16 = 5;
    _rgb_b_shift_16 = 0;
}

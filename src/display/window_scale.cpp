// The window's whole-number scale: choosing it, and showing a page at it.
#include "display/window_scale.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "display/pages.h"

namespace {

// Widens one 16-bit row: every pixel written `S` times. A fixed count lets
// the compiler unroll the inner loop, which is most of the flip's cost.
template <int S>
void widen_row(const uint16_t *in, uint16_t *out, int w) {
    for (int x = 0; x < w; x++)
        for (int k = 0; k < S; k++) out[x * S + k] = in[x];
}

using RowWidener = void (*)(const uint16_t *in, uint16_t *out, int w);

// Indexed by the scale; 0 is no scale at all.
constexpr RowWidener ROW_WIDENERS[] = {
    nullptr,        // 0: not a scale
    widen_row<1>,   // 1: the handheld's size
    widen_row<2>,   // 2
    widen_row<3>,   // 3: a 1080-line desktop
    widen_row<4>,   // 4: a 1440-line desktop
    widen_row<5>,   // 5
    widen_row<6>,   // 6: a 2160-line desktop
    widen_row<7>,   // 7
    widen_row<8>,   // 8: the largest the settings allow
};
static_assert(sizeof(ROW_WIDENERS) / sizeof(ROW_WIDENERS[0]) == MAX_WINDOW_SCALE + 1);

// One widened row of the widest page at the largest scale; reused by every
// flip, so the frame loop allocates nothing.
constexpr int WIDE_ROW_PX = SCREEN_W_PX * MAX_WINDOW_SCALE;
uint16_t wide_row[WIDE_ROW_PX];

// Whether the fast 16-bit copy can do the whole job: both bitmaps 16-bit, the
// scale in the table, and the scaled page wholly inside `dst`.
bool fast_scale_fits(BITMAP *src, BITMAP *dst, int factor) {
    return bitmap_color_depth(src) == 16 && bitmap_color_depth(dst) == 16 &&
           factor >= MIN_WINDOW_SCALE && factor <= MAX_WINDOW_SCALE &&
           src->w * factor <= WIDE_ROW_PX && src->w * factor <= dst->w &&
           src->h * factor <= dst->h;
}

} // namespace

int fitting_window_scale(int desktop_w, int desktop_h) {
    if (desktop_w <= 0 || desktop_h <= 0) return MIN_WINDOW_SCALE;
    // In whole hundredths, so 85% of an odd size is not rounded up.
    const long room_w = static_cast<long>(desktop_w) * DESKTOP_SHARE_PERCENT;
    const long room_h = static_cast<long>(desktop_h) * DESKTOP_SHARE_PERCENT;
    int scale = MIN_WINDOW_SCALE;
    for (int s = MIN_WINDOW_SCALE + 1; s <= MAX_WINDOW_SCALE; s++)
        if (100L * SCREEN_W_PX * s <= room_w && 100L * SCREEN_H_PX * s <= room_h) scale = s;
    return scale;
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
    return {chosen, false};
}

void scale_blit(BITMAP *src, BITMAP *dst, int factor) {
    if (factor == 1) {
        blit(src, dst, 0, 0, 0, 0, src->w, src->h);
        return;
    }
    if (!fast_scale_fits(src, dst, factor)) {
        // Another depth or a window too small for the page: the library's
        // scaler, slower but clipped.
        stretch_blit(src, dst, 0, 0, src->w, src->h, 0, 0, src->w * factor, src->h * factor);
        return;
    }
    const RowWidener widen = ROW_WIDENERS[factor];
    const size_t row_bytes = sizeof(uint16_t) * static_cast<size_t>(src->w * factor);
    acquire_bitmap(dst);
    for (int y = 0; y < src->h; y++) {
        widen(reinterpret_cast<const uint16_t *>(bmp_read_line(src, y)), wide_row, src->w);
        // Each row is written through the bitmap's own line access, so a
        // window's screen learns which lines changed.
        for (int k = 0; k < factor; k++)
            memcpy(reinterpret_cast<void *>(bmp_write_line(dst, y * factor + k)), wide_row, row_bytes);
    }
    bmp_unwrite_line(src);
    bmp_unwrite_line(dst);
    release_bitmap(dst);
}

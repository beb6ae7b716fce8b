// Canvas and layer primitives shared by every generator.
#include "canvas.h"

#include <algorithm>
#include <cmath>

// Converts a byte colour to float channels; used wherever shading starts from a palette entry.
Col to_col(Rgb c) {
    return {float(c.r), float(c.g), float(c.b)};
}

// Rounds float channels back to bytes, clamped; used when a painted colour is stored.
Rgb to_rgb(Col c) {
    auto q = [](float v) {
        return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
    };
    return {q(c.r), q(c.g), q(c.b)};
}

// Linear mix of two colours (t = 0 gives a); used by all shading code.
Col mix(Col a, Col b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Multiplies a colour's brightness by k; used by lighting.
Col scale(Col c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}

// Makes a w x h canvas filled with one colour (KEY by default).
Canvas::Canvas(int w, int h, Rgb fill) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, fill) {}

// Sets a pixel if it lies on the canvas; callers draw without clipping themselves.
void Canvas::set(int x, int y, Rgb c) {
    if (inside(x, y))
        at(x, y) = c;
}

// Fills a clipped rectangle; used by the title screen's panels.
void Canvas::fill_rect(int x, int y, int w, int h, Rgb c) {
    for (int j = std::max(0, y); j < std::min(h_, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(w_, x + w); ++i)
            at(i, j) = c;
}

// Mixes a colour into an opaque pixel; used for anti-aliased lines and glows on opaque art.
void Canvas::blend(int x, int y, Rgb c, float t) {
    if (!inside(x, y) || is_key(x, y))
        return;
    at(x, y) = to_rgb(mix(to_col(at(x, y)), to_col(c), std::clamp(t, 0.0f, 1.0f)));
}

// Masked copy, as the game's own masked blit does; used to compose sprites and screens.
void Canvas::blit_masked(const Canvas &src, int dx, int dy) {
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (!src.is_key(x, y))
                set(dx + x, dy + y, src.at(x, y));
}

// Plain rectangular copy including key pixels; used by assemble_strip and frame cutting.
void Canvas::blit_region(const Canvas &src, int sx, int sy, int dx, int dy, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (src.inside(sx + x, sy + y))
                set(dx + x, dy + y, src.at(sx + x, sy + y));
}

// Makes an empty (fully transparent) w x h layer for the shape painters.
Layer::Layer(int w, int h)
    : w_(w), h_(h), c_(static_cast<std::size_t>(w) * h), a_(static_cast<std::size_t>(w) * h, 0.0f) {
}

// "Over" compositing with unpremultiplied colour: on an empty pixel the colour is taken
// as is (no darkening toward the background), on an opaque one it blends by coverage.
// Called by every shape painter through shade().
void Layer::paint(int x, int y, Col c, float coverage) {
    if (!inside(x, y) || coverage <= 0.0f)
        return;
    coverage = std::min(coverage, 1.0f);
    const std::size_t i = static_cast<std::size_t>(y) * w_ + x;
    const float a = a_[i];
    const float na = coverage + a * (1.0f - coverage);
    const float keep = a * (1.0f - coverage) / na;
    c_[i] = mix(c, c_[i], keep);
    a_[i] = na;
}

// Turns coverage into the all-or-nothing mask of the game's masked blits; every
// painted sprite ends with it.
Canvas Layer::flatten(float threshold) const {
    Canvas out(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (alpha(x, y) >= threshold)
                out.at(x, y) = to_rgb(colour(x, y));
    return out;
}

// Dark rim around sprites; called per frame before frames are assembled into a strip.
void add_outline(Canvas &img, Rgb c, bool diagonal) {
    Canvas src = img;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (!src.is_key(x, y))
                continue;
            bool touch = false;
            for (int dy = -1; dy <= 1 && !touch; ++dy)
                for (int dx = -1; dx <= 1 && !touch; ++dx) {
                    if ((dx == 0 && dy == 0) || (!diagonal && dx != 0 && dy != 0))
                        continue;
                    touch = src.inside(x + dx, y + dy) && !src.is_key(x + dx, y + dy);
                }
            if (touch)
                img.at(x, y) = c;
        }
}

// Joins frames left to right; every frame must have the size of the first.
Canvas assemble_strip(const std::vector<Canvas> &frames) {
    if (frames.empty())
        return Canvas();
    const int fw = frames[0].width();
    Canvas out(fw * static_cast<int>(frames.size()), frames[0].height());
    for (std::size_t k = 0; k < frames.size(); ++k)
        out.blit_region(frames[k], 0, 0, static_cast<int>(k) * fw, 0, fw, frames[k].height());
    return out;
}

// Nudges near-magenta opaque pixels off the 5-6-5 key; main calls it on every image.
void protect_key(Canvas &img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Rgb &p = img.at(x, y);
            if (p == KEY)
                continue;
            if (p.r >= 248 && p.b >= 248 && p.g < 4)
                p.g = 8;
        }
}

// Threshold of the classic 4x4 Bayer matrix, in (0, 1); used by every dithered gradient.
float bayer4(int x, int y) {
    static constexpr int M[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (static_cast<float>(M[y & 3][x & 3]) + 0.5f) / 16.0f;
}

// Ordered dither to 5-6-5; levels are written back expanded so the game's conversion
// recovers them exactly. Key pixels are left untouched. Used on gradient-heavy images.
void dither_565(Canvas &img) {
    auto q = [](int v, float t, int bits) {
        const int levels = (1 << bits) - 1;
        const float f = static_cast<float>(v) * levels / 255.0f;
        int l = static_cast<int>(std::floor(f + t));
        l = std::clamp(l, 0, levels);
        return static_cast<std::uint8_t>((l * 255 + levels / 2) / levels);
    };
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Rgb &p = img.at(x, y);
            if (p == KEY)
                continue;
            const float t = bayer4(x, y);
            p = {q(p.r, t, 5), q(p.g, t, 6), q(p.b, t, 5)};
        }
}

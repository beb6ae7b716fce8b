// Lettering: FreeType rendering into coverage masks, and the mask operations that
// turn them into outlined, cut-out or shadowed titles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "canvas.h"

// A grey coverage image (0 = empty, 1 = fully inside).
struct Mask {
    int w = 0, h = 0;
    std::vector<float> v;

    Mask() = default;
    Mask(int width, int height)
        : w(width), h(height), v(static_cast<std::size_t>(width) * height) {}
    float at(int x, int y) const {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : v[static_cast<std::size_t>(y) * w + x];
    }
    float &ref(int x, int y) { return v[static_cast<std::size_t>(y) * w + x]; }
};

// A TrueType face opened through FreeType.
class Font {
public:
    Font();
    ~Font();
    Font(const Font &) = delete;
    Font &operator=(const Font &) = delete;

    // Opens the font file; returns an empty string or the reason it failed.
    std::string open(const std::string &path);
    // Renders one line at `px` pixels per em, with `tracking` extra pixels between letters.
    // The mask is as wide as the line's ink and as tall as the face's line at that size.
    Mask render(const std::string &text, int px, float tracking = 0.0f) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Crops a mask to its ink (coverage above zero); returns the cropped mask.
Mask trim(const Mask &m);

// Averages ss x ss blocks: a mask rendered at ss times the size becomes a smooth
// coverage mask at the final size.
Mask downsample(const Mask &m, int ss);

// Grows the ink (coverage >= 0.5) by `radius` pixels with a round brush, giving a
// binary mask; used for outlines at the high resolution before downsampling.
Mask dilate(const Mask &m, float radius);

// Moves a mask by whole pixels inside a larger frame (adds a margin on every side).
Mask pad(const Mask &m, int margin);

// Big lettering: the letters' coverage and, on the same grid, the coverage of the
// letters grown by an outline, both smooth (made at ss times the size).
struct Lettering {
    Mask fill;
    Mask outline;
};

// Renders outlined lettering cropped to the outline's ink.
Lettering make_lettering(const Font &font, const std::string &text, int px, float tracking,
                         float outline_px, int ss = 4);

// Draws a mask onto opaque pixels of a canvas in one colour, anti-aliased; pixels that
// are KEY stay KEY unless the coverage is at least a half, where they become opaque.
void draw_mask(Canvas &dst, const Mask &m, int x, int y, Rgb c);

// Draws a line of small text with FreeType's own anti-aliasing, plus an optional
// one-pixel drop shadow; used for labels and help lines on opaque backgrounds.
void draw_text(Canvas &dst, const Font &font, const std::string &text, int px, int x, int y, Rgb c,
               bool shadow, Rgb shadow_colour = {0, 0, 0});

// Width in pixels of a line of small text as draw_text would draw it.
int text_width(const Font &font, const std::string &text, int px);

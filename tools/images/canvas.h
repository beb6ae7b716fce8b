// Pixel surfaces used by every image generator: an opaque RGB canvas with a magenta
// key colour, and a floating-point painting layer that keeps sprite edges hard where
// they meet the transparent key.
#pragma once

#include <cstdint>
#include <vector>

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb &) const = default;
};

// The transparent colour of every masked image the game loads.
inline constexpr Rgb KEY{255, 0, 255};

// A colour with float channels in 0..255, used while painting and shading.
struct Col {
    float r = 0, g = 0, b = 0;
};

Col to_col(Rgb c);
Rgb to_rgb(Col c);
Col mix(Col a, Col b, float t);
Col scale(Col c, float k);

// An opaque RGB image; KEY pixels are transparent when the game blits it masked.
class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h, Rgb fill = KEY);

    int width() const { return w_; }
    int height() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    Rgb &at(int x, int y) { return px_[static_cast<std::size_t>(y) * w_ + x]; }
    const Rgb &at(int x, int y) const { return px_[static_cast<std::size_t>(y) * w_ + x]; }
    bool is_key(int x, int y) const { return at(x, y) == KEY; }
    const std::vector<Rgb> &pixels() const { return px_; }

    void set(int x, int y, Rgb c);
    void fill_rect(int x, int y, int w, int h, Rgb c);
    // Mixes c into an opaque pixel by t (0..1); key pixels are left alone.
    void blend(int x, int y, Rgb c, float t);
    // Copies the non-key pixels of src with its top-left corner at (dx, dy).
    void blit_masked(const Canvas &src, int dx, int dy);
    // Copies a w x h region of src starting at (sx, sy) to (dx, dy), key pixels included.
    void blit_region(const Canvas &src, int sx, int sy, int dx, int dy, int w, int h);

private:
    int w_ = 0, h_ = 0;
    std::vector<Rgb> px_;
};

// A painting surface with coverage: shapes are composited over each other with
// anti-aliasing, but only opaque results survive flatten(), so an edge that meets
// transparency is cut hard instead of fading toward magenta.
class Layer {
public:
    Layer(int w, int h);

    int width() const { return w_; }
    int height() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    float alpha(int x, int y) const { return a_[static_cast<std::size_t>(y) * w_ + x]; }
    Col colour(int x, int y) const { return c_[static_cast<std::size_t>(y) * w_ + x]; }

    // Paints colour c over pixel (x, y) with the given coverage (0..1).
    void paint(int x, int y, Col c, float coverage);
    // Pixels at least `threshold` covered become opaque; everything else becomes KEY.
    Canvas flatten(float threshold = 0.5f) const;

private:
    int w_, h_;
    std::vector<Col> c_;
    std::vector<float> a_;
};

// Rings every opaque region of img with a one-pixel border of colour c (4- or
// 8-connected), so a sprite stays readable on any terrain.
void add_outline(Canvas &img, Rgb c, bool diagonal);

// Lays frames of equal size side by side into one horizontal strip.
Canvas assemble_strip(const std::vector<Canvas> &frames);

// Makes sure no opaque pixel lands on the key colour once the game converts the image
// to 5-6-5 pixels (where every r, b >= 248 and g < 4 collapses onto magenta).
void protect_key(Canvas &img);

// Rounds every pixel to the 5-6-5 levels of the game's screen with an ordered 4x4 dither,
// so smooth gradients do not band when the game converts them.
void dither_565(Canvas &img);

// Threshold (0..1) of the 4x4 ordered dither matrix at (x, y).
float bayer4(int x, int y);

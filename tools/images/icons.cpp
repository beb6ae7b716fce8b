// The desktop icons: the game's own ship, pixel for pixel, scaled up by whole
// numbers onto a dark rounded tile, at every size the icon theme asks for, and
// the window's icon as XPM data for the game to build in.
#include "icons.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "generators.h"
#include "palette.h"
#include "pixel_art.h"

namespace {

constexpr int SHIP_FRAME = 24;       // ship_strip.png frame 24: pointing up
constexpr int SHIP_SIZE = 24;        // ship_strip.png frame width and height
constexpr int LIFE_W = 8;            // lives.png icon width (its first icon is used)
constexpr int LIFE_H = 12;           // lives.png icon height
constexpr float SHIP_SHARE = 0.8f;   // the ship fills up to this share of the tile
constexpr Rgb TILE{12, 16, 40};      // the tile: the game's night sky
constexpr Rgb TILE_RIM{50, 70, 130}; // its rim, as on the HUD's icon tiles
constexpr Rgb STAR{200, 220, 255};   // a few stars on the tile

// Stars on the tile, as fractions of its size (where the ship never reaches).
struct StarSpot {
    float x, y;
};
constexpr std::array<StarSpot, 5> STARS = {{
    {0.16f, 0.22f},  // upper left
    {0.80f, 0.14f},  // upper right
    {0.86f, 0.62f},  // right
    {0.20f, 0.74f},  // lower left
    {0.70f, 0.86f},  // lower right
}};

// The opaque pixels of a region of strip, cut to their bounding box.
Canvas crop_opaque(const Canvas &strip, int x0, int w, int h) {
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!strip.is_key(x0 + x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    Canvas out(right - left + 1, bottom - top + 1);
    out.blit_region(strip, x0 + left, top, 0, 0, out.width(), out.height());
    return out;
}

// Whether (x, y) of a size x size tile lies outside its rounded corners.
bool outside_corner(int x, int y, int size) {
    const int r = std::max(2, size / 8);
    const int cx = x < r ? r : (x >= size - r ? size - r - 1 : x);
    const int cy = y < r ? r : (y >= size - r ? size - r - 1 : y);
    const int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy > r * r;
}

// The dark tile with its rim and stars; the corners stay transparent (KEY).
Canvas tile(int size) {
    Canvas out(size, size);
    const int rim = std::max(1, size / 32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (!outside_corner(x, y, size))
                out.set(x, y, TILE_RIM);
    for (int y = rim; y < size - rim; ++y)
        for (int x = rim; x < size - rim; ++x)
            if (!outside_corner(x - rim, y - rim, size - 2 * rim))
                out.set(x, y, TILE);
    const int star = std::max(1, size / 48);
    for (const StarSpot &s : STARS)
        out.fill_rect(static_cast<int>(s.x * size), static_cast<int>(s.y * size), star, star, STAR);
    return out;
}

} // namespace

Canvas make_icon(Context &ctx, int size) {
    const Canvas ship = crop_opaque(make_ship_strip(ctx), SHIP_FRAME * SHIP_SIZE, SHIP_SIZE, SHIP_SIZE);
    const Canvas life = crop_opaque(make_lives(ctx), 0, LIFE_W, LIFE_H);
    const float room = SHIP_SHARE * static_cast<float>(size);
    // The full sprite when it fits at least twice over; small icons take the
    // HUD's hand-drawn spare ship, which stays readable at one pixel per pixel.
    const int ship_factor = static_cast<int>(room / std::max(ship.width(), ship.height()));
    const Canvas &art = ship_factor >= 2 ? ship : life;
    const int factor = std::max(1, static_cast<int>(room / std::max(art.width(), art.height())));
    const Canvas big = scale_up(art, factor);
    Canvas out = tile(size);
    out.blit_masked(big, (size - big.width()) / 2, (size - big.height()) / 2);
    return out;
}

std::string write_xpm_header(const std::string &path, const Canvas &img, const char *name) {
    // Two characters per pixel: enough codes for any sprite's colours.
    constexpr char CODES[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#+";
    constexpr int NUM_CODES = sizeof CODES - 1;
    std::map<unsigned, int> colours;  // 0xRRGGBB -> index
    for (const Rgb &p : img.pixels())
        if (!(p == KEY)) colours.emplace((p.r << 16) | (p.g << 8) | p.b, 0);
    if (colours.size() + 1 > static_cast<std::size_t>(NUM_CODES * NUM_CODES))
        return "too many colours";
    int next = 1;  // code 0 ("aa") is the transparent colour
    for (auto &entry : colours) entry.second = next++;
    std::FILE *f = std::fopen(path.c_str(), "w");
    if (!f) return "cannot open for writing";
    std::fprintf(f, "// Written by gen_images --icons: the window's icon (XPM).\n");
    std::fprintf(f, "static const char *const %s[] = {\n", name);
    std::fprintf(f, "    \"%d %d %d 2\",\n", img.width(), img.height(), next);
    std::fprintf(f, "    \"aa c None\",\n");
    for (const auto &[rgb, index] : colours)
        std::fprintf(f, "    \"%c%c c #%06X\",\n", CODES[index / NUM_CODES], CODES[index % NUM_CODES], rgb);
    for (int y = 0; y < img.height(); ++y) {
        std::fprintf(f, "    \"");
        for (int x = 0; x < img.width(); ++x) {
            const Rgb &p = img.at(x, y);
            const int index = p == KEY ? 0 : colours.at((p.r << 16) | (p.g << 8) | p.b);
            std::fprintf(f, "%c%c", CODES[index / NUM_CODES], CODES[index % NUM_CODES]);
        }
        std::fprintf(f, "\",\n");
    }
    std::fprintf(f, "};\n");
    return std::fclose(f) == 0 ? "" : "write failed";
}

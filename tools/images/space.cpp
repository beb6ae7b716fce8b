// The two space layers used once the planet is lost: a far, dim, opaque star field
// that scrolls slowly, and a near layer of bright stars, planets, rocks and gas
// wisps, transparent everywhere else.
#include <algorithm>
#include <array>
#include <cmath>

#include "generators.h"
#include "noise.h"
#include "space_art.h"

namespace {

constexpr std::uint64_t SEED_FAR = 0x5FA1, SEED_NEAR = 0x5EA7;

// The near layer's planets: position, radius and look.
struct PlanetPlacement {
    Vec2 centre;
    float radius;
    PlanetLook look;
};
enum PlanetId { PLANET_GIANT, PLANET_ICE, PLANET_MOON, NUM_PLANETS };
const std::array<PlanetPlacement, NUM_PLANETS> PLANETS = {{
    // PLANET_GIANT: gas giant with rings
    {{330, 300},
     62,
     {{16, 10, 18}, {176, 138, 98}, {120, 66, 48}, 22.0f, {230, 196, 150}, true, 11}},
    // PLANET_ICE: banded ice world
    {{1270, 880},
     34,
     {{8, 14, 30}, {120, 176, 210}, {50, 92, 164}, 9.0f, {150, 220, 250}, false, 12}},
    // PLANET_MOON: small grey moon
    {{1100, 230},
     18,
     {{12, 12, 14}, {146, 140, 128}, {76, 72, 68}, 0.0f, {160, 160, 160}, false, 13}},
}};

// Asteroid clusters: centre, spread and count.
struct RockField {
    Vec2 centre;
    float spread;
    int count;
};
enum RockFieldId { ROCKS_MIDDLE, ROCKS_SOUTH_WEST, ROCKS_EAST, NUM_ROCK_FIELDS };
constexpr std::array<RockField, NUM_ROCK_FIELDS> ROCK_FIELDS = {{
    {{780, 620}, 170.0f, 36},  // ROCKS_MIDDLE: the main belt
    {{250, 980}, 120.0f, 22},  // ROCKS_SOUTH_WEST
    {{1450, 420}, 110.0f, 18}, // ROCKS_EAST
}};

// Gas wisps: regions of the near layer where thin nebula is drawn.
struct Wisp {
    Vec2 centre;
    float radius;
    Col colour;
};
enum WispId { WISP_NORTH, WISP_WEST, WISP_SOUTH_EAST, NUM_WISPS };
const std::array<Wisp, NUM_WISPS> WISPS = {{
    {{900, 300}, 260.0f, {110, 60, 150}},   // WISP_NORTH: violet
    {{500, 800}, 220.0f, {50, 110, 150}},   // WISP_WEST: teal
    {{1350, 1050}, 200.0f, {130, 60, 110}}, // WISP_SOUTH_EAST: rose
}};

// One lumpy rock lit from the top left; used by make_space2's asteroid fields.
void paint_rock(Canvas &img, Vec2 c, float r, std::uint64_t seed) {
    for (int y = int(c.y - r * 1.4f); y <= int(c.y + r * 1.4f); ++y)
        for (int x = int(c.x - r * 1.4f); x <= int(c.x + r * 1.4f); ++x) {
            if (!img.inside(x, y))
                continue;
            const float dx = float(x) + 0.5f - c.x, dy = float(y) + 0.5f - c.y;
            const float a = std::atan2(dy, dx);
            const float edge = r * (0.75f + 0.5f * value_noise(std::cos(a) * 1.5f + 3.0f,
                                                               std::sin(a) * 1.5f, seed));
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > edge)
                continue;
            const float nx = dx / edge, ny = dy / edge;
            const float lit = std::clamp(0.6f - 0.6f * nx - 0.6f * ny, 0.0f, 1.0f);
            const float pits = value_noise(float(x) / 2.0f, float(y) / 2.0f, seed + 1);
            img.at(x, y) =
                to_rgb(mix(Col{30, 26, 26}, Col{150, 136, 118}, lit * (0.7f + 0.3f * pits)));
        }
}

} // namespace

// Far layer (main's image table): dim stars over faint gas, dithered to the screen's depth.
Canvas make_space1(Context &) {
    Canvas img(640, 480, {0, 0, 0});
    paint_deep_space(img, SEED_FAR, 0.9f);
    Rng rng(SEED_FAR);
    paint_stars(img, rng, 1100, 40.0f, 170.0f);
    dither_565(img);
    return img;
}

// Near layer (main's image table): only opaque things, over the key colour.
Canvas make_space2(Context &) {
    Canvas img(1600, 1200);
    // Gas wisps: a sparse ordered-dither pattern of opaque pixels reads as thin haze.
    for (const Wisp &w : WISPS)
        for (int y = int(w.centre.y - w.radius); y < int(w.centre.y + w.radius); ++y)
            for (int x = int(w.centre.x - w.radius); x < int(w.centre.x + w.radius); ++x) {
                if (!img.inside(x, y))
                    continue;
                const float d = length(Vec2{float(x), float(y)} - w.centre) / w.radius;
                if (d >= 1.0f)
                    continue;
                const float n = fbm(float(x) / 55.0f, float(y) / 55.0f, 5, 0.55f, SEED_NEAR + 7);
                const float density = std::max(0.0f, n - 0.5f) * 2.2f * (1.0f - d * d);
                if (bayer4(x, y) < density * 0.5f)
                    img.at(x, y) = to_rgb(scale(w.colour, 0.6f + 0.6f * density));
            }
    // Stars are drawn over an opaque scratch canvas and copied where they land.
    Canvas stars(1600, 1200, {0, 0, 0});
    Rng rng(SEED_NEAR);
    paint_stars(stars, rng, 1500, 150.0f, 255.0f);
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x)
            if (stars.at(x, y) != Rgb{0, 0, 0})
                img.at(x, y) = stars.at(x, y);
    for (const RockField &f : ROCK_FIELDS)
        for (int k = 0; k < f.count; ++k) {
            const float a = rng.range(0.0f, 6.2832f), r = f.spread * std::sqrt(rng.unit());
            paint_rock(img, f.centre + Vec2{std::cos(a) * r, std::sin(a) * r * 0.6f},
                       rng.range(1.8f, 6.5f), rng.next());
        }
    for (const PlanetPlacement &p : PLANETS)
        paint_planet(img, p.centre, p.radius, p.look);
    dither_565(img);
    return img;
}

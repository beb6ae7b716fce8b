// Nebulae, stars and planets.
#include "space_art.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "noise.h"

// Two gas layers of different scale and colour over a very dark blue; used by space1 and
// the title screen.
void paint_deep_space(Canvas &img, std::uint64_t seed, float strength) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const float fx = float(x), fy = float(y);
            const float a =
                std::max(0.0f, fbm(fx / 170.0f, fy / 170.0f, 6, 0.55f, seed) - 0.42f) * 2.4f;
            const float b =
                std::max(0.0f, fbm(fx / 90.0f + 4.0f, fy / 90.0f, 5, 0.5f, seed + 1) - 0.48f) *
                2.6f;
            const float dust = fbm(fx / 60.0f, fy / 60.0f, 4, 0.5f, seed + 2);
            Col c{5, 5, 16};
            c = mix(c, Col{70, 26, 96}, std::min(1.0f, a * a * strength));
            c = mix(c, Col{24, 54, 110}, std::min(1.0f, b * b * strength));
            c = scale(c, 0.65f + 0.5f * dust);
            img.at(x, y) = to_rgb(c);
        }
}

// Star colours run from blue-white through white to pale gold; used by both space layers
// and the title screen.
void paint_stars(Canvas &img, Rng &rng, int count, float lo, float hi) {
    enum StarTint { TINT_BLUE, TINT_WHITE, TINT_CREAM, TINT_GOLD, NUM_TINTS };
    constexpr std::array<Col, NUM_TINTS> TINTS = {{
        {170, 200, 255}, // TINT_BLUE
        {255, 255, 255}, // TINT_WHITE
        {255, 240, 200}, // TINT_CREAM
        {255, 214, 170}, // TINT_GOLD
    }};
    for (int k = 0; k < count; ++k) {
        const int x = rng.between(0, img.width() - 1), y = rng.between(0, img.height() - 1);
        const float u = rng.unit();
        const float v = lo + (hi - lo) * u * u * u; // mostly faint, a few bright
        const Col tint = TINTS[static_cast<std::size_t>(rng.between(0, NUM_TINTS - 1))];
        const Rgb c = to_rgb(scale(tint, v / 255.0f));
        if (img.is_key(x, y))
            continue;
        img.at(x, y) = c;
        if (v > lo + (hi - lo) * 0.8f) {
            const Rgb dim = to_rgb(scale(tint, v / 255.0f * 0.45f));
            const int arms[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto &a : arms)
                if (img.inside(x + a[0], y + a[1]) && !img.is_key(x + a[0], y + a[1]))
                    img.at(x + a[0], y + a[1]) = dim;
        }
    }
}

// Sphere shading with bands or blotches, a soft terminator dithered into the night
// side, an atmosphere rim on the lit limb and an optional tilted ring. Used by
// make_space2.
void paint_planet(Canvas &img, Vec2 centre, float radius, const PlanetLook &look) {
    constexpr float RING_TILT = 0.32f, RING_IN = 1.35f, RING_OUT = 1.95f;
    const float reach = look.ring ? radius * RING_OUT + 2.0f : radius + 2.0f;
    // The ring is drawn in two halves: behind the planet first, in front of it last.
    auto ring_at = [&](int x, int y, bool front) -> bool {
        if (!look.ring)
            return false;
        const float dx = (float(x) + 0.5f - centre.x) / radius;
        const float dy = (float(y) + 0.5f - centre.y) / radius;
        // Rotate into the ring's frame (tilted a little) and squash.
        const float rx = dx * 0.96f + dy * 0.28f, ry = (-dx * 0.28f + dy * 0.96f) / RING_TILT;
        const float r = std::sqrt(rx * rx + ry * ry);
        if (r < RING_IN || r > RING_OUT || (ry > 0) != front)
            return false;
        const float groove = 0.5f + 0.5f * std::sin(r * 38.0f);
        const float lit = rx < 0 ? 1.0f : 0.7f;
        const Col c = scale(mix(look.band, look.light, groove), 0.55f * lit + 0.2f);
        if (r > 1.66f && r < 1.72f)
            return false; // the gap
        img.at(x, y) = to_rgb(c);
        return true;
    };
    const int x0 = int(centre.x - reach), x1 = int(centre.x + reach);
    const int y0 = int(centre.y - reach), y1 = int(centre.y + reach);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (!img.inside(x, y))
                continue;
            ring_at(x, y, false);
            const float dx = (float(x) + 0.5f - centre.x) / radius;
            const float dy = (float(y) + 0.5f - centre.y) / radius;
            const float d2 = dx * dx + dy * dy;
            if (d2 <= 1.0f) {
                const float dz = std::sqrt(1.0f - d2);
                const float light = -0.72f * dx - 0.48f * dy + 0.5f * dz;
                Col surf;
                if (look.bands > 0) {
                    const float lat =
                        dy + 0.08f * (fbm(dx * 3.0f, dy * 9.0f, 3, 0.5f, look.seed) - 0.5f);
                    const float band = 0.5f + 0.5f * std::sin(lat * look.bands);
                    surf = mix(look.light, look.band, band * band);
                } else {
                    // Rocky: blotches and pits projected on the sphere.
                    const float n =
                        fbm(dx * 2.5f / (0.4f + dz), dy * 2.5f / (0.4f + dz), 5, 0.55f, look.seed);
                    surf = mix(look.band, look.light, n);
                }
                // Terminator: light falls off and is dithered into a dark night side.
                float k = std::clamp(light * 1.3f + 0.15f, 0.0f, 1.0f);
                const float night = std::clamp(0.18f - light, 0.0f, 0.18f) / 0.18f;
                if (bayer4(x, y) < night * 0.8f)
                    k *= 0.5f;
                Col c = mix(look.dark, surf, k);
                // Atmosphere on the lit limb.
                const float rim = std::clamp((std::sqrt(d2) - 0.86f) / 0.14f, 0.0f, 1.0f);
                c = mix(c, look.air, rim * std::clamp(light + 0.5f, 0.0f, 1.0f) * 0.8f);
                img.at(x, y) = to_rgb(c);
            }
            ring_at(x, y, true);
        }
}

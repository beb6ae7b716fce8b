// Impact craters left by the invasion: a shaded bowl, a raised rim and a spray of
// ejecta, drawn over whatever ground they hit.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "rng.h"
#include "terrain_maps.h"

namespace {

using M = TerrainMaps;
constexpr int CRATERS = 16;
constexpr std::uint64_t SEED_CRATERS = 0xC4A7;
constexpr Col DUST{92, 84, 72};

// Draws one crater (for draw_craters); light from the top left, so the inner wall on the
// lower right catches it.
void crater(Canvas &img, const M &maps, Vec2 c, float r, Rng &rng) {
    const int x0 = int(c.x - r * 1.7f), x1 = int(c.x + r * 1.7f);
    const int y0 = int(c.y - r * 1.7f), y1 = int(c.y + r * 1.7f);
    const std::uint64_t seed = rng.next();
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (!M::inside(x, y) || maps.wet(x, y))
                continue;
            const float dx = (float(x) + 0.5f - c.x) / r, dy = (float(y) + 0.5f - c.y) / r;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > 1.7f)
                continue;
            const float toward = d > 0 ? (dx + dy) / (d * 1.4142f) : 0.0f; // +1 at lower right
            Col g = to_col(img.at(x, y));
            // Light in whole steps of an eighth, dithered, like the rest of the ground.
            auto stepped = [&](float k) { return std::floor(k * 8.0f + bayer4(x, y)) / 8.0f; };
            if (d < 0.85f) {
                // Bowl: dusty floor, far wall lit, near wall in shadow.
                const float wall = d / 0.85f;
                g = mix(g, DUST, 0.7f);
                g = scale(g, stepped(0.8f + 0.45f * toward * wall * wall));
            } else if (d < 1.08f) {
                // Rim: outer slope lit on the upper left.
                g = mix(g, DUST, 0.5f);
                g = scale(g, stepped(1.05f - 0.3f * toward));
            } else {
                // Ejecta: scattered lighter specks thinning outward.
                const float keep = (1.7f - d) / 0.62f;
                if (hash_unit(hash2(x, y, seed)) < 0.35f * keep * keep)
                    g = mix(g, scale(DUST, 1.2f), 0.6f);
            }
            img.at(x, y) = to_rgb(g);
        }
}

} // namespace

// Scatters craters on land, a few large and many small, away from towns and water;
// called by make_back.
void draw_craters(Canvas &img, const TerrainMaps &maps) {
    Rng rng(SEED_CRATERS);
    int made = 0;
    for (int tries = 0; tries < 2000 && made < CRATERS; ++tries) {
        const float x = rng.range(40.0f, M::W - 40.0f), y = rng.range(40.0f, M::H - 40.0f);
        const float r = made < 3 ? rng.range(22.0f, 34.0f) : rng.range(4.0f, 13.0f);
        if (maps.wet(int(x), int(y)) || maps.h(int(x), int(y)) < 0.05f)
            continue;
        bool clear = true;
        for (Vec2 t : maps.towns)
            clear = clear && length(t - Vec2{x, y}) > 90.0f;
        if (!clear)
            continue;
        crater(img, maps, {x, y}, r, rng);
        ++made;
    }
}

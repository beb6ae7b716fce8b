// Ground colours. Every kind of ground has a four-step ramp from shade to light; the
// step is picked by hill shading plus texture and blended by ordered dithering, which
// keeps the look pixel-art and the palette small.
#include <algorithm>
#include <array>
#include <cmath>

#include "noise.h"
#include "rng.h"
#include "terrain_maps.h"

namespace {

using M = TerrainMaps;

enum Ground {
    G_DEEP,
    G_SEA,
    G_SHALLOW,
    G_LAKE,
    G_RIVER,
    G_BEACH,
    G_GRASS,
    G_FOREST,
    G_DRY,
    G_HILLS,
    G_ROCK,
    G_SNOW,
    G_WHEAT,
    G_OLIVE,
    G_PLOUGH,
    G_CROP,
    NUM_GROUNDS
};

using Ramp = std::array<Rgb, 4>;
constexpr Ramp RAMPS[] = {
    {{{12, 22, 50}, {16, 28, 60}, {20, 34, 70}, {24, 40, 78}}},        // G_DEEP: open ocean
    {{{20, 38, 74}, {24, 46, 86}, {30, 54, 96}, {36, 62, 106}}},       // G_SEA
    {{{30, 62, 98}, {36, 74, 110}, {44, 86, 120}, {56, 100, 130}}},    // G_SHALLOW: coastal water
    {{{24, 52, 88}, {30, 62, 100}, {38, 74, 112}, {50, 90, 124}}},     // G_LAKE
    {{{24, 50, 90}, {30, 60, 102}, {40, 74, 116}, {54, 92, 130}}},     // G_RIVER
    {{{98, 90, 62}, {116, 106, 74}, {134, 122, 86}, {150, 138, 100}}}, // G_BEACH: sand
    {{{36, 56, 30}, {46, 70, 36}, {58, 84, 42}, {72, 98, 50}}},        // G_GRASS: meadow
    {{{14, 30, 18}, {22, 42, 24}, {32, 56, 30}, {44, 72, 38}}},        // G_FOREST: canopy
    {{{80, 70, 42}, {96, 84, 50}, {112, 98, 60}, {128, 112, 70}}},     // G_DRY: steppe
    {{{50, 56, 36}, {64, 68, 44}, {80, 82, 52}, {98, 96, 64}}},        // G_HILLS: upland scrub
    {{{48, 44, 42}, {66, 60, 56}, {86, 80, 74}, {110, 104, 96}}},      // G_ROCK: bare mountain
    {{{100, 106, 120}, {122, 128, 142}, {144, 150, 162}, {166, 170, 182}}}, // G_SNOW
    {{{108, 96, 48}, {126, 112, 58}, {142, 126, 68}, {156, 140, 78}}},      // G_WHEAT
    {{{66, 78, 36}, {80, 92, 42}, {94, 104, 50}, {108, 116, 58}}},          // G_OLIVE: young crop
    {{{58, 42, 30}, {72, 52, 36}, {86, 62, 44}, {100, 74, 52}}},            // G_PLOUGH: turned soil
    {{{42, 76, 36}, {52, 90, 42}, {64, 104, 48}, {76, 116, 56}}},           // G_CROP: green crop
};
static_assert(std::size(RAMPS) == NUM_GROUNDS, "one ramp per ground");

constexpr Rgb HEDGE{28, 46, 24};
// What a farm plot may hold; grass means fallow, left as meadow.
enum CropId { CROP_WHEAT, CROP_OLIVE, CROP_PLOUGH, CROP_GREEN, CROP_FALLOW, NUM_CROPS };
constexpr std::array<Ground, NUM_CROPS> CROPS = {
    G_WHEAT,  // CROP_WHEAT
    G_OLIVE,  // CROP_OLIVE
    G_PLOUGH, // CROP_PLOUGH
    G_CROP,   // CROP_GREEN
    G_GRASS,  // CROP_FALLOW
};
constexpr std::uint64_t SEED_EDGE = 0xED6E, SEED_TEX = 0x7E40, SEED_TREE = 0x7EE5;
constexpr std::uint64_t SEED_FARM = 0xFA53, SEED_PARCEL = 0xFA54;

// Picks the ramp step for brightness v (0..1) with a 4x4 ordered dither; used by every
// ground colour.
Rgb ramp_pick(Ground g, float v, int x, int y) {
    const int i = std::clamp(static_cast<int>(std::floor(v * 3.0f + bayer4(x, y))), 0, 3);
    return RAMPS[g][static_cast<std::size_t>(i)];
}

// Hill shading in 0..1 (0.5 on flat ground), light from the top left; used by land().
float hillshade(const M &maps, int x, int y) {
    constexpr float RELIEF = 140.0f;
    const int x0 = std::max(0, x - 1), x1 = std::min(M::W - 1, x + 1);
    const int y0 = std::max(0, y - 1), y1 = std::min(M::H - 1, y + 1);
    const float gx = (std::max(0.0f, maps.h(x1, y)) - std::max(0.0f, maps.h(x0, y))) * RELIEF;
    const float gy = (std::max(0.0f, maps.h(x, y1)) - std::max(0.0f, maps.h(x, y0))) * RELIEF;
    const float lit = (gx * 0.6f + gy * 0.6f + 0.53f) / std::sqrt(gx * gx + gy * gy + 1.0f);
    return std::clamp(0.5f + (lit - 0.53f) * 1.5f, 0.0f, 1.0f);
}

// Tree crowns: brightness of the nearest crown on a jittered 3-pixel grid, lit on its
// upper left; gaps between crowns come out dark. Used by land() for forests.
float canopy(int x, int y) {
    const int cx = x / 3, cy = y / 3;
    float best = 1e9f, lit = 0.0f;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const std::uint64_t hsh = hash2(cx + i, cy + j, SEED_TREE);
            const float tx = float((cx + i) * 3) + 1.5f + (hash_unit(hsh) - 0.5f) * 2.4f;
            const float ty = float((cy + j) * 3) + 1.5f + (hash_unit(mix64(hsh)) - 0.5f) * 2.4f;
            const float dx = float(x) + 0.5f - tx, dy = float(y) + 0.5f - ty;
            const float d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                lit = 0.75f - 0.18f * (dx + dy);
            }
        }
    return best > 3.2f ? 0.05f : std::clamp(lit - 0.12f * std::sqrt(best), 0.0f, 1.0f);
}

// Distance to the nearest town centre; used by field().
float town_distance(const M &maps, int x, int y) {
    float d = 1e9f;
    for (Vec2 t : maps.towns)
        d = std::min(d, length(t - Vec2{float(x), float(y)}));
    return d;
}

// Farmland around towns: blocks of land (on a wobbly grid) split into two to four
// strips, each strip its own crop with furrows along it; hedges run along the block
// edges. Plots thin out with distance from the town. Returns false where the pixel is
// not farmland; otherwise sets the colour. Used by land().
bool field(const M &maps, int x, int y, float shade, Rgb &out) {
    constexpr float BLOCK_W = 34.0f, BLOCK_H = 26.0f;
    const float dist = town_distance(maps, x, y);
    const float reach = 60.0f + 70.0f * value_noise(float(x) / 60.0f, float(y) / 60.0f, SEED_FARM);
    if (dist > reach + 40.0f)
        return false;
    struct Plot {
        std::uint64_t block, strip;
        float u, v;
    };
    auto plot_of = [&](int px, int py) {
        Plot p;
        p.u = float(px) + 6.0f * value_noise(float(py) / 31.0f, 3.5f, SEED_PARCEL);
        p.v = float(py) + 5.0f * value_noise(float(px) / 31.0f, 8.5f, SEED_PARCEL);
        const float bu = p.u / BLOCK_W, bv = p.v / BLOCK_H;
        const int bx = static_cast<int>(std::floor(bu)), by = static_cast<int>(std::floor(bv));
        p.block = hash2(bx, by, SEED_PARCEL);
        const int strips = 2 + static_cast<int>(p.block % 3);
        const bool split_across = ((p.block >> 5) & 1) != 0;
        const float f = split_across ? bu - float(bx) : bv - float(by);
        p.strip = mix64(p.block + static_cast<std::uint64_t>(std::floor(f * float(strips))));
        return p;
    };
    const Plot here = plot_of(x, y);
    // Plots beyond the reach (judged per plot, so edges follow plot shapes) stay wild.
    if (dist > reach + 40.0f * (hash_unit(here.strip) - 0.5f) * 2.0f)
        return false;
    const Plot right = plot_of(x + 1, y), below = plot_of(x, y + 1);
    if (here.block != right.block || here.block != below.block) {
        out = HEDGE;
        return true;
    }
    const Ground crop = CROPS[here.strip % CROPS.size()];
    if (crop == G_GRASS)
        return false; // fallow: left as meadow
    const bool split_across = ((here.block >> 5) & 1) != 0;
    float b = 0.3f + 0.5f * shade + 0.2f * hash_unit(here.strip >> 3);
    if (here.strip != right.strip || here.strip != below.strip)
        b -= 0.35f; // plot border
    else if (static_cast<int>(std::floor(split_across ? here.v : here.u)) % 3 == 0)
        b -= 0.25f;
    out = ramp_pick(crop, b, x, y);
    return true;
}

// Sea pixel colour (for paint_ground): depth picks the kind, a slow swell the brightness.
Rgb water(const M &maps, int x, int y) {
    const float depth = -maps.h(x, y);
    const float swell = fbm(float(x) / 40.0f, float(y) / 14.0f, 3, 0.5f, SEED_TEX + 9);
    const Ground g = depth > 0.32f ? G_DEEP : depth > 0.07f ? G_SEA : G_SHALLOW;
    float b = 0.25f + 0.6f * swell;
    if (g == G_SHALLOW)
        b += 0.4f * (1.0f - depth / 0.07f);
    // Surf: the water pixel right at the shore is foam-bright.
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            if (M::inside(x + i, y + j) && !maps.sea(x + i, y + j) && ((x + y) & 1) == 0)
                b = 1.0f;
    return ramp_pick(g, b, x, y);
}

// Land kind from height and moisture, with fine noise so borders are ragged; used by land().
Ground land_kind(const M &maps, int x, int y) {
    const float jitter = (value_noise(float(x) / 3.0f, float(y) / 3.0f, SEED_EDGE) - 0.5f) * 0.06f;
    const float h = maps.h(x, y) + jitter * 0.5f;
    const float m = maps.moisture[M::idx(x, y)] + jitter;
    if (h < 0.022f && m < 0.62f)
        return G_BEACH;
    if (h > 0.88f)
        return G_SNOW;
    if (h > 0.60f)
        return G_ROCK;
    if (h > 0.42f)
        return m > 0.60f ? G_FOREST : G_HILLS;
    if (m > 0.565f)
        return G_FOREST;
    if (m < 0.405f)
        return G_DRY;
    return G_GRASS;
}

// Colour of one land pixel; used by paint_ground.
Rgb land(const M &maps, int x, int y) {
    const float shade = hillshade(maps, x, y);
    const float tex = value_noise(float(x) / 9.0f, float(y) / 9.0f, SEED_TEX) - 0.5f;
    const Ground g = land_kind(maps, x, y);
    const float h = maps.h(x, y);
    Rgb farm;
    if ((g == G_GRASS || g == G_DRY || g == G_FOREST) && h < 0.36f &&
        field(maps, x, y, shade, farm))
        return farm;
    const std::uint64_t speck = hash2(x, y, SEED_TEX + 1);
    switch (g) {
    case G_FOREST: {
        // Crowns are drawn in whole ramp steps so each tree stays crisp; the slope of
        // the hill shifts the whole wood lighter or darker.
        const float crown = canopy(x, y);
        int step = crown < 0.1f ? 0 : crown < 0.45f ? 1 : crown < 0.8f ? 2 : 3;
        step += (shade > 0.68f) - (shade < 0.32f);
        return RAMPS[g][static_cast<std::size_t>(std::clamp(step, 0, 3))];
    }
    case G_GRASS:
        // Lone trees dot the meadows.
        if (hash_unit(speck) < 0.006f)
            return RAMPS[G_FOREST][1];
        break;
    case G_ROCK:
    case G_HILLS:
        if (hash_unit(speck) < 0.02f)
            return RAMPS[g][0]; // boulders and scrub
        break;
    default:
        break;
    }
    return ramp_pick(g, shade + 0.25f * tex + 0.1f * (h - 0.3f), x, y);
}

} // namespace

// Paints every pixel: sea, lakes and rivers over the land colours; called by make_back.
Canvas paint_ground(const TerrainMaps &maps) {
    Canvas img(M::W, M::H);
    for (int y = 0; y < M::H; ++y)
        for (int x = 0; x < M::W; ++x) {
            const std::size_t i = M::idx(x, y);
            if (maps.height[i] < 0.0f) {
                img.at(x, y) = water(maps, x, y);
                continue;
            }
            if (maps.lake[i]) {
                // Shallow margins are lighter than the middle of the lake.
                const float swell = value_noise(float(x) / 12.0f, float(y) / 6.0f, SEED_TEX + 5);
                const float shallow = 1.0f - std::min(1.0f, float(maps.lake[i]) / 40.0f);
                img.at(x, y) = ramp_pick(G_LAKE, 0.15f + 0.3f * swell + 0.6f * shallow, x, y);
                continue;
            }
            Rgb c = land(maps, x, y);
            const float river = maps.river[i];
            if (river > 0.0f) {
                const Rgb w = ramp_pick(G_RIVER, 0.35f + 0.3f * river, x, y);
                c = river >= 0.5f ? w : to_rgb(mix(to_col(c), to_col(w), river * 0.8f));
            }
            img.at(x, y) = c;
        }
    return img;
}

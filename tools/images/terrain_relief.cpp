// Height and moisture of the planet surface.
#include <algorithm>
#include <cmath>
#include <vector>

#include "noise.h"
#include "terrain_maps.h"

namespace {

constexpr std::uint64_t SEED_WARP_X = 0x5EA1, SEED_WARP_Y = 0x5EA2, SEED_HEIGHT = 0x5EA3;
constexpr std::uint64_t SEED_RIDGE = 0x5EA4, SEED_MOIST = 0x5EA5;
constexpr float FEATURE_SCALE = 1.0f / 420.0f; // continents are a few hundred pixels across
constexpr float SEA_SHARE = 0.30f;             // fraction of the world under water

// Smooth 0..1 ramp between a and b; used by raw_height.
float smoothstep(float a, float b, float v) {
    const float t = std::clamp((v - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Raw (unnormalised) height: domain-warped fractal noise with ridges on the high ground;
// used by build_relief.
float raw_height(float x, float y) {
    const float s = FEATURE_SCALE;
    const float wx = fbm(x * s * 1.7f, y * s * 1.7f, 4, 0.5f, SEED_WARP_X) - 0.5f;
    const float wy = fbm(x * s * 1.7f + 7.3f, y * s * 1.7f + 2.9f, 4, 0.5f, SEED_WARP_Y) - 0.5f;
    const float px = x * s + 1.1f * wx, py = y * s + 1.1f * wy;
    float h = fbm(px, py, 7, 0.52f, SEED_HEIGHT);
    h += 0.24f * (ridged(px * 2.3f, py * 2.3f, 5, 0.5f, SEED_RIDGE) - 0.45f) *
         smoothstep(0.50f, 0.70f, h);
    return h;
}

// Value below which the given share of the samples lies; used by build_relief.
float quantile(std::vector<float> samples, float share) {
    const auto k = static_cast<std::ptrdiff_t>(share * static_cast<float>(samples.size() - 1));
    std::nth_element(samples.begin(), samples.begin() + k, samples.end());
    return samples[static_cast<std::size_t>(k)];
}

} // namespace

// Fills maps.height (sea below 0, land 0..1) and maps.moisture; called by make_back.
void build_relief(TerrainMaps &maps) {
    using M = TerrainMaps;
    for (int y = 0; y < M::H; ++y)
        for (int x = 0; x < M::W; ++x)
            maps.height[M::idx(x, y)] = raw_height(float(x), float(y));

    std::vector<float> samples;
    for (std::size_t i = 0; i < maps.height.size(); i += 7)
        samples.push_back(maps.height[i]);
    const float sea = quantile(samples, SEA_SHARE);
    const float low = quantile(samples, 0.0f);
    const float top = quantile(samples, 0.999f);
    for (float &h : maps.height)
        h = h < sea ? (h - sea) / (sea - low) : std::min(1.0f, (h - sea) / (top - sea));

    for (int y = 0; y < M::H; ++y)
        for (int x = 0; x < M::W; ++x) {
            float m = fbm(float(x) / 330.0f, float(y) / 330.0f, 5, 0.55f, SEED_MOIST);
            // Lowlands hold more water than the heights.
            m += 0.12f * (0.3f - std::max(0.0f, maps.h(x, y)));
            maps.moisture[M::idx(x, y)] = std::clamp(m, 0.0f, 1.0f);
        }
}

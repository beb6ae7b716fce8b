// Hash-based value noise: no tables, so results depend on nothing but the inputs.
#include "noise.h"

#include <cmath>

#include "rng.h"

namespace {

// Quintic fade curve for smooth interpolation between lattice values; used by value_noise.
float fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Bilinear blend of four corner values with faded weights; used by value_noise.
float lerp_corners(float a, float b, float c, float d, float u, float v) {
    const float top = a + (b - a) * u;
    const float bottom = c + (d - c) * u;
    return top + (bottom - top) * v;
}

} // namespace

// Noise value at a point; lattice values come from hash2. Used by fbm, ridged and textures.
float value_noise(float x, float y, std::uint64_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
    const float u = fade(x - fx), v = fade(y - fy);
    return lerp_corners(hash_unit(hash2(ix, iy, seed)), hash_unit(hash2(ix + 1, iy, seed)),
                        hash_unit(hash2(ix, iy + 1, seed)), hash_unit(hash2(ix + 1, iy + 1, seed)),
                        u, v);
}

// Octave sum; each octave gets its own seed so layers do not line up. Used by terrain and space.
float fbm(float x, float y, int octaves, float gain, std::uint64_t seed) {
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * value_noise(x, y, seed + static_cast<std::uint64_t>(o) * 1013);
        norm += amp;
        amp *= gain;
        x *= 2.0f;
        y *= 2.0f;
    }
    return sum / norm;
}

// Ridges: 1 - |2n - 1| peaks where the noise crosses 0.5, squared to sharpen; used by the
// terrain's mountains.
float ridged(float x, float y, int octaves, float gain, std::uint64_t seed) {
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        const float n = 1.0f - std::fabs(2.0f * value_noise(x, y, seed + o * 7919ull) - 1.0f);
        sum += amp * n * n;
        norm += amp;
        amp *= gain;
        x *= 2.0f;
        y *= 2.0f;
    }
    return sum / norm;
}

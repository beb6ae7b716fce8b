// A small deterministic pseudo-random generator (SplitMix64) and a stateless integer
// hash. Every image seeds its own generator with a fixed constant, so the output does
// not depend on the order in which images are made.
#pragma once

#include <cstdint>

// Mixes a 64-bit value into a well-scrambled one; the core of both the generator and
// the lattice hash of the noise functions.
constexpr std::uint64_t mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Hash of a lattice point and a seed; used for per-cell jitter and value noise.
constexpr std::uint64_t hash2(std::int64_t x, std::int64_t y, std::uint64_t seed) {
    return mix64(static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^
                 mix64(static_cast<std::uint64_t>(y) + 0x632BE59BD9B4E019ull + seed));
}

// Uniform float in [0, 1) from a hash.
constexpr float hash_unit(std::uint64_t h) {
    return static_cast<float>(h >> 40) / static_cast<float>(1ull << 24);
}

// Sequential generator for placing things (stars, towns, craters).
class Rng {
public:
    explicit constexpr Rng(std::uint64_t seed) : state_(seed) {}

    // Next raw 64-bit value.
    constexpr std::uint64_t next() {
        state_ += 0x9E3779B97F4A7C15ull;
        return mix64(state_);
    }
    // Uniform float in [0, 1).
    constexpr float unit() { return hash_unit(next()); }
    // Uniform float in [lo, hi).
    constexpr float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    // Uniform integer in [lo, hi] (inclusive).
    constexpr int between(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }

private:
    std::uint64_t state_;
};

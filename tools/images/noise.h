// Value noise and its fractal sums: the raw material of terrain, nebulae and textures.
#pragma once

#include <cstdint>

// Smooth value noise in [0, 1] with unit lattice spacing.
float value_noise(float x, float y, std::uint64_t seed);

// Fractal sum of `octaves` layers of value noise, each twice the frequency and `gain`
// times the amplitude of the previous, normalised to [0, 1].
float fbm(float x, float y, int octaves, float gain, std::uint64_t seed);

// Ridged fractal sum (sharp crests where the noise crosses its mid value), in [0, 1];
// gives mountain ridges.
float ridged(float x, float y, int octaves, float gain, std::uint64_t seed);

// The game's sound effects: one recipe per WAV file, rendered at 22050 Hz.
#pragma once

#include <cstdint>
#include <vector>

#include "display/asset_list.h"

namespace gen {

inline constexpr std::uint32_t kEffectRate = 22050;

// The effects, EffectId and their files, are the EFFECT rows of the game's data list.
// File name (no directory) of an effect. Called by main.
const char* effect_file(EffectId id);

// Renders an effect as finished 16-bit PCM at kEffectRate. Called by main.
std::vector<std::int16_t> render_effect(EffectId id);

}  // namespace gen

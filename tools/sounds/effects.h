// The game's sound effects: one recipe per WAV file, rendered at 22050 Hz.
#pragma once

#include <cstdint>
#include <vector>

namespace gen {

inline constexpr std::uint32_t kEffectRate = 22050;

// One WAV file each; the game's sound table loads rebound.wav for three of its rows.
enum EffectId {
    SFX_SHIP_THRUST,
    SFX_SHIP_FIRE,
    SFX_EXPLODE,
    SFX_ALIEN_EXPLODE,
    SFX_HUMAN_SEIZED,
    SFX_REBOUND,
    SFX_WARP_CREATED,
    SFX_LANDER_FIRE,
    SFX_ELECTRIC,
    SFX_PODLET,
    SFX_ALIEN1,
    SFX_ALIEN2,
    SFX_ALIEN3,
    SFX_ALIEN4,
    SFX_SCREAM,
    NUM_SFX
};

// File name (no directory) of an effect. Called by main.
const char* effect_file(EffectId id);

// Renders an effect as finished 16-bit PCM at kEffectRate. Called by main.
std::vector<std::int16_t> render_effect(EffectId id);

}  // namespace gen

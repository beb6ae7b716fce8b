// RIFF/WAVE writer for the sound effects: PCM, mono, 16-bit signed, as Allegro's load_wav reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_io.h"

namespace gen {

// Builds the bytes of a mono 16-bit PCM WAV file at the given sample rate. Called by
// write_wav.
Bytes encode_wav(const std::vector<std::int16_t>& pcm, std::uint32_t rate);

// Writes pcm as a mono 16-bit PCM WAV file; on failure fills err and returns false.
// Called by main for every sound effect.
bool write_wav(const std::string& path, const std::vector<std::int16_t>& pcm, std::uint32_t rate,
               std::string& err);

}  // namespace gen

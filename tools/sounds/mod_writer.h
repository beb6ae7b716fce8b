// ProTracker module writer: 4 channels, 31 sample slots, "M.K." signature, 128-entry order
// table. The in-memory Module is validated before it is encoded.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "file_io.h"

namespace gen {

inline constexpr int kModChannels = 4;
inline constexpr int kModRows = 64;
inline constexpr int kModSampleSlots = 31;
inline constexpr int kModOrderSlots = 128;
inline constexpr int kModNotes = 36;  // C-1 .. B-3, the three octaves of the period table
inline constexpr int kNoNote = -1;

// The byte after the song length, written as ProTracker writes it. Players read other values
// as a restart position in different ways, and some take them as the mark of an older format
// with other tempo rules, so a song that loops does it with a jump of its own.
inline constexpr int kModRestartByte = 0x7F;

// ProTracker effect numbers used by the song.
enum ModEffect {
    FX_ARPEGGIO = 0x0,
    FX_PORTA_UP = 0x1,
    FX_PORTA_DOWN = 0x2,
    FX_TONE_PORTA = 0x3,
    FX_VIBRATO = 0x4,
    FX_VOLUME_SLIDE = 0xA,
    FX_JUMP = 0xB,
    FX_SET_VOLUME = 0xC,
    FX_BREAK = 0xD,
    FX_EXTENDED = 0xE,
    FX_SET_SPEED = 0xF,
};

struct ModSample {
    std::string name;               // at most 22 characters
    std::vector<std::int8_t> data;  // even length, at most 131070 bytes
    int finetune = 0;               // -8..7
    int volume = 64;                // 0..64
    std::size_t loop_start = 0;     // bytes, even
    std::size_t loop_length = 0;    // bytes, even; 0 plays once
};

struct ModCell {
    int note = kNoNote;  // 0 = C-1 .. 35 = B-3, or kNoNote
    int sample = 0;      // 1..31, or 0 for none
    int effect = 0;      // 0..15
    int param = 0;       // 0..255 (effect 0 with param 0 is no effect)
};

struct ModPattern {
    std::array<std::array<ModCell, kModChannels>, kModRows> rows{};
};

struct Module {
    std::string title;  // at most 20 characters
    std::vector<ModSample> samples;   // slot i + 1; at most 31
    std::vector<ModPattern> patterns;
    std::vector<int> orders;  // 1..128 entries, each a pattern index
};

// Amiga period of a note (0 = C-1), finetune 0. Called by the encoder and the song checks.
int note_period(int note);

// Checks every limit of the format; on failure fills err and returns false. Called by
// encode_mod.
bool validate_mod(const Module& mod, std::string& err);

// Encodes a module to the bytes of a .mod file; on failure fills err and returns false.
// Called by main.
bool encode_mod(const Module& mod, Bytes& out, std::string& err);

}  // namespace gen

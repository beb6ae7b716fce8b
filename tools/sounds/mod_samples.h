// The module's instruments: 8-bit samples synthesized for the song.
#pragma once

#include <vector>

#include "mod_writer.h"

namespace gen {

// Instruments in sample-slot order (slot = id + 1).
enum InstrumentId {
    INS_BASS,
    INS_LEAD,
    INS_ARP,
    INS_PAD,
    INS_KICK,
    INS_SNARE,
    INS_HAT,
    INS_OPEN_HAT,
    INS_CRASH,
    NUM_INS
};

// Sample number (1-based slot) of an instrument, as pattern cells name it. Called by the song.
constexpr int sample_slot(InstrumentId id)
{
    return static_cast<int>(id) + 1;
}

// Tonal instruments are single-cycle or whole-cycle loops; this is the note at which a cycle
// of 32 samples sounds as concert C4 (about 259 Hz). Drums are sampled to sound right when
// played at kDrumNote.
inline constexpr int kDrumNote = 24;  // C-3

// Synthesizes every instrument. Called by main.
std::vector<ModSample> build_instruments();

}  // namespace gen

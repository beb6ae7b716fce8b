// One number for the whole state of a game in play: two runs fed the same
// actions agree on it frame for frame, so recorded games and the frame
// benchmark compare runs through it.
#pragma once

#include <cstdint>

using StateDigest = uint32_t;

// FNV-1a over the values (not the bytes, so the number is the same on any
// machine) of the shell's counters, the ship with its timers and shots, the
// aliens with their portals and shots, the humanoids and, while the ship
// explodes, its sparks. A few microseconds. Called by the recorder and
// playback after every frame of play, and by the frame benchmark.
StateDigest state_digest();

// Folds a run of 32-bit values into a digest. Called by state_digest; public
// so tests can check that a change to any one value shows.
StateDigest digest_values(StateDigest h, const int32_t *values, int count);

constexpr int NUM_PLAY_COUNTERS = 31;  // counters in PLAY_COUNTERS

// The counters the rules of play keep between frames (the shell's, the
// ship's timers, the aliens' gates, the camera), in the order the digest
// takes them. The digest and the play-state copies of a demo walk it, so a
// counter added here is both digested and kept.
extern int *const PLAY_COUNTERS[];

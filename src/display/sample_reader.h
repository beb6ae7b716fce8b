// The game's own WAV reader: the library's sample, made from the file read in
// one piece instead of two bytes at a call.
#pragma once

#include <allegro.h>

// Reads the WAV file at path into a new sample: the same bits, channels,
// frequency, length and data as the library's load_sample makes (8-bit data
// as stored, 16-bit data made unsigned), with the library's reading of the
// chunks, down to the last data chunk winning. Null for a missing file, one
// that is not a PCM WAV of 8 or 16 bits, mono or stereo, or whose data is
// cut short. Called by load_sounds and by the reader's tests.
SAMPLE *read_sample(const char *path);

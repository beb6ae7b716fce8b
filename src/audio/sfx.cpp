// Sound effects over the sound table, at the effects volume of the settings.
#include "audio/sfx.h"

#include <allegro.h>

#include "audio/music.h"
#include "display/assets.h"

namespace {

// The sample of a sound-table row, or null for a row out of range or not
// loaded (headless runs without sound files).
SAMPLE *sample_of(int row) {
    if (row < 0 || row >= NUM_SOUNDS) return nullptr;
    return sound_table[row].sample;
}

} // namespace

// Plays a row at sample_volume. Called by every game event that makes a noise.
void play_sfx(int row, int pan, int freq, int loop) {
    play_sfx_at(row, sample_volume, pan, freq, loop);
}

// Plays a row at an explicit volume. Called by play_sfx and the pause menu's test sounds.
void play_sfx_at(int row, int volume, int pan, int freq, int loop) {
    SAMPLE *s = sample_of(row);
    if (s == nullptr) return;
    play_sample(s, clamp_volume(volume), clamp_pan(pan), freq, loop);
}

// Changes a playing row at sample_volume. Called by the ship's engine sound.
void adjust_sfx(int row, int pan, int freq, int loop) {
    SAMPLE *s = sample_of(row);
    if (s == nullptr) return;
    adjust_sample(s, clamp_volume(sample_volume), clamp_pan(pan), freq, loop);
}

// Stops every voice of a row. Called by the ship and the level-complete screen.
void stop_sfx(int row) {
    SAMPLE *s = sample_of(row);
    if (s == nullptr) return;
    stop_sample(s);
}

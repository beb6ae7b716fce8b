// Sound-effect conventions shared by every event that makes a noise.
//
// A sound tied to a place on the playfield pans from its screen x (x - 32, so
// the screen's centre column plays at the centre pan); pans outside the
// library's 0..255 are clamped here. Frequency 1000 is the sample's own pitch.
#pragma once

constexpr int PAN_CENTRE = 128;

// Pan for a sound at screen column sx (may lie outside 0..255; play_sfx clamps).
constexpr int pan_from_screen_x(int sx) { return sx - 32; }

// Plays a sound-table row at sample_volume; silently nothing for a row that
// has no sample (headless runs without sound files).
void play_sfx(int row, int pan, int freq, int loop = 0);

// Plays a row at an explicit volume (the pause menu's test sounds).
void play_sfx_at(int row, int volume, int pan, int freq, int loop = 0);

// Changes a playing row's volume, pan, frequency and loop flag.
void adjust_sfx(int row, int pan, int freq, int loop);

// Stops every voice playing a row.
void stop_sfx(int row);

// Clamps a pan into the library's 0..255.
constexpr int clamp_pan(int pan) { return pan < 0 ? 0 : (pan > 255 ? 255 : pan); }

// Clamps a volume into the library's 0..255 (a hand-edited setting may hold
// anything).
constexpr int clamp_volume(int volume) { return clamp_pan(volume); }

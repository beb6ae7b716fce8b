// Background music and the volume settings.
#pragma once

struct DUH;
struct AL_DUH_PLAYER;

extern DUH *music_module;            // the loaded module, null if it failed to load
extern AL_DUH_PLAYER *music_player;  // the running player, null without a module
extern int music_playing;            // the player runs and is polled; 0 while switched off
extern int music_volume;             // music volume setting 0..100
extern int effects_volume;           // effects volume setting 0..100
extern int sample_volume;            // volume handed to play_sample for game sounds

// Loads the module, starts the player and its 10-per-second poll. Called by startup.
void start_music();

// Applies music_volume to the player under the music lock. Called by the
// settings load and the pause menu.
void apply_music_volume();

// Music off: pauses the player and stops its polling, under the music lock.
// Called by the pause menu when the music volume reaches 0.
void music_off();

// Music on: resumes the player and its polling, under the music lock. Called
// by the pause menu while the music volume is above 0.
void music_on();

// One poll of the player, as the 10-per-second timer makes it. Exposed for
// the race test; the game leaves it to the timer.
void music_poll();

// Effects volume setting to play_sample's volume (divided by 2.55, truncated).
int sample_volume_for(int effects_setting);

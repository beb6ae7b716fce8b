// Background music and the volume settings.
#pragma once

#include <mutex>

struct DUH;
struct AL_DUH_PLAYER;

extern DUH *music_module;            // the loaded module, null if it failed to load
extern AL_DUH_PLAYER *music_player;  // the running player, null without a module
extern int music_playing;            // the player runs and is polled; 0 while switched off
extern int music_volume;             // music volume setting 0..100
extern int effects_volume;           // effects volume setting 0..100
extern int sample_volume;            // volume handed to play_sample for game sounds
extern std::mutex music_lock;        // serializes every call on the player with the poll

// Loads the module, starts the player and its 10-per-second poll. Called by startup.
void start_music();

// Applies music_volume to the player under the music lock. Called by the
// settings load and the pause menu.
void apply_music_volume();

// Effects volume setting to play_sample's volume (divided by 2.55, truncated).
int sample_volume_for(int effects_setting);

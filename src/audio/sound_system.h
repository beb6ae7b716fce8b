// The sound system: the library's digital sound brought up quietly, so a
// machine without sound plays silently with one line of ours instead of the
// sound library's own complaints.
#pragma once

// Installs the library's digital sound (no MIDI). Returns false only when the
// library refuses outright (start-up then ends). Without a sound device it
// succeeds on the silent driver and prints "no sound device - playing
// silently" once on stderr. The ALSA library's own error lines never reach
// the terminal. Called once by startup, before the screen opens.
bool start_sound_system();


// The library's digital sound drivers as each machine needs them brought up:
// Linux's (ALSA, OSS: sound_drivers.cpp, the desktop's and the handheld's)
// and Windows' (DirectSound, WaveOut: sound_drivers_windows.cpp).
#pragma once

// Installs the library's digital sound (no MIDI) on the best driver the
// machine has, or on the silent one where it has no sound device; false only
// when the library refuses outright. Prints nothing: the sound library's own
// complaints are kept off the terminal. Called once by start_sound_system.
bool install_sound_drivers();

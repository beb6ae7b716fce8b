// The sound library's own error lines: the ALSA library prints its own, which
// are kept off the terminal where the game is built with it
// (sound_library_lines_alsa.cpp); without it there are none
// (sound_library_lines.cpp).
#pragma once

// Drops the sound library's error lines from now on. Called by
// install_sound_drivers before the library's drivers are probed.
void quiet_sound_library_lines();

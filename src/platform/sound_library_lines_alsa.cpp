// The ALSA library's error lines kept off the terminal.
#include "platform/sound_library_lines.h"

#include <alsa/asoundlib.h>

namespace {

// Takes the place of the ALSA library's printer of error lines. Its lines
// (a missing card, a sound server not running) say the same as our one line,
// in words a player cannot act on; they are dropped.
void ignore_alsa_complaint(const char *, int, const char *, int, const char *, ...) {}

} // namespace

// The library's ALSA driver shares this process's ALSA library, so the
// handler covers its probes and anything the library reports later.
void quiet_sound_library_lines() { snd_lib_error_set_handler(ignore_alsa_complaint); }

// The library's digital sound, brought up with the ALSA library's error lines
// kept off the terminal.
#include "audio/sound_system.h"

#include <cstdio>

#include <allegro.h>

#ifdef SKARVELIN_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace {

bool device_present = false;  // the library found a device that plays

#ifdef SKARVELIN_HAVE_ALSA
int alsa_complaints = 0;  // error lines the ALSA library wanted to print

// Takes the place of the ALSA library's printer of error lines. Its lines
// (a missing card, a sound server not running) say the same as our one line,
// in words a player cannot act on; they are only counted.
void count_alsa_complaint(const char *, int, const char *, int, const char *, ...) {
    alsa_complaints++;
}
#endif

} // namespace

bool start_sound_system() {
#ifdef SKARVELIN_HAVE_ALSA
    // The library's ALSA driver shares this process's ALSA library, so the
    // handler covers its probes and anything the library reports later.
    snd_lib_error_set_handler(count_alsa_complaint);
#endif
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0) return false;
    device_present = digi_driver != nullptr && digi_driver->id != DIGI_NONE;
    if (!device_present) fputs("no sound device - playing silently\n", stderr);
    return true;
}

bool sound_device_present() { return device_present; }

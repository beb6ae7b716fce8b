// The library's digital sound on Windows: DirectSound, or WaveOut where
// DirectSound will not start, else silence, as a Linux machine without a
// sound card plays.
#include "platform/sound_drivers.h"

#include <allegro.h>

bool install_sound_drivers() {
    // The library's Windows drivers refuse outright when the machine has no
    // sound device (a server, Wine on a machine without sound), where Linux's
    // autodetection settles on no sound: the game plays silently instead.
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0 && digi_driver && digi_driver->id != DIGI_NONE)
        return true;
    remove_sound();
    return install_sound(DIGI_NONE, MIDI_NONE, nullptr) == 0;
}

// The library's digital sound, brought up through the machine's own drivers
// (platform/sound_drivers.h), with one line of ours where it plays silently.
#include "audio/sound_system.h"

#include <cstdio>

#include <allegro.h>

#include "platform/sound_drivers.h"

bool start_sound_system() {
    if (!install_sound_drivers()) return false;
    if (digi_driver == nullptr || digi_driver->id == DIGI_NONE)
        fputs("no sound device - playing silently\n", stderr);
    return true;
}

// No ALSA library in this build (the handheld's, Windows', a Linux desktop
// built without it): no lines of its own to keep quiet.
#include "platform/sound_library_lines.h"

// Nothing to quiet. Called by install_sound_drivers.
void quiet_sound_library_lines() {}

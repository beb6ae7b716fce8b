// The library's digital sound on Linux, the desktop's and the handheld's:
// its autodetection settles on ALSA, OSS or no sound at all, with the ALSA
// library's lines kept quiet and a deeper buffer for its driver.
#include "platform/sound_drivers.h"

#include <cstdio>
#include <cstring>

#include <allegro.h>

#include "platform/sound_library_lines.h"

namespace {

// The library's ALSA driver asks for about 93 ms of sound ahead (4096 frames
// at 44100 Hz). Through a sound server on a busy machine a stream that runs
// dry goes silent, so the game keeps twice as much ahead (8 periods of 1024
// frames, 186 ms); a shot still sounds within a fifth of a second.
constexpr const char *ALSA_PERIOD_FRAMES = "1024";  // frames of one period
constexpr const char *ALSA_PERIODS = "8";           // periods in the buffer

// Hands the ALSA driver our buffer, unless the settings file's own [sound]
// section says otherwise. Given as an override, which install_sound_drivers
// takes back once the driver has read it, so the values never reach the
// player's settings file. Called by install_sound_drivers before install_sound.
void choose_alsa_buffer() {
    char overrides[128] = "";  // a [sound] section of at most two keys; the library copies it
    const bool fragsize_set = get_config_string("sound", "alsa_fragsize", nullptr) != nullptr;
    const bool numfrags_set = get_config_string("sound", "alsa_numfrags", nullptr) != nullptr;
    if (fragsize_set && numfrags_set) return;
    size_t used = static_cast<size_t>(snprintf(overrides, sizeof overrides, "[sound]\n"));
    if (!fragsize_set)
        used += static_cast<size_t>(snprintf(overrides + used, sizeof overrides - used,
                                             "alsa_fragsize = %s\n", ALSA_PERIOD_FRAMES));
    if (!numfrags_set)
        snprintf(overrides + used, sizeof overrides - used, "alsa_numfrags = %s\n", ALSA_PERIODS);
    override_config_data(overrides, static_cast<int>(strlen(overrides)));
}

} // namespace

bool install_sound_drivers() {
    quiet_sound_library_lines();
    choose_alsa_buffer();
    const bool installed = install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0;
    // The driver read its buffer while it started; an override left in place
    // would be listed with the settings and saved into the player's file.
    override_config_file(nullptr);
    return installed;
}

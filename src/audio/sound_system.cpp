// The library's digital sound, brought up with the ALSA library's error lines
// kept off the terminal.
#include "audio/sound_system.h"

#include <cstdio>
#include <cstring>

#include <allegro.h>

#ifdef SKARVELIN_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace {

#ifdef SKARVELIN_HAVE_ALSA
// Takes the place of the ALSA library's printer of error lines. Its lines
// (a missing card, a sound server not running) say the same as our one line,
// in words a player cannot act on; they are dropped.
void ignore_alsa_complaint(const char *, int, const char *, int, const char *, ...) {}
#endif

// The library's ALSA driver asks for about 93 ms of sound ahead (4096 frames
// at 44100 Hz). Through a sound server on a busy machine a stream that runs
// dry goes silent, so the game keeps twice as much ahead (8 periods of 1024
// frames, 186 ms); a shot still sounds within a fifth of a second.
constexpr const char *ALSA_PERIOD_FRAMES = "1024";  // frames of one period
constexpr const char *ALSA_PERIODS = "8";           // periods in the buffer

// Hands the ALSA driver our buffer, unless the settings file's own [sound]
// section says otherwise. Given as an override, which start_sound_system
// takes back once the driver has read it, so the values never reach the
// player's settings file. Called before install_sound.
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

bool start_sound_system() {
#ifdef SKARVELIN_HAVE_ALSA
    // The library's ALSA driver shares this process's ALSA library, so the
    // handler covers its probes and anything the library reports later.
    snd_lib_error_set_handler(ignore_alsa_complaint);
#endif
    choose_alsa_buffer();
    const bool installed = install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0;
    // The driver read its buffer while it started; an override left in place
    // would be listed with the settings and saved into the player's file.
    override_config_file(nullptr);
    if (!installed) return false;
    if (digi_driver == nullptr || digi_driver->id == DIGI_NONE)
        fputs("no sound device - playing silently\n", stderr);
    return true;
}

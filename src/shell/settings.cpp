// The settings file: checked values (a score or level stored with a check
// value over its digits, so a hand edit reads as 0) and the user settings.
#include "shell/settings.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <allegro.h>

#include "audio/music.h"
#include "platform/input.h"

namespace {

// The check's constants; writer and reader must agree, and stored files rely
// on them, so they never change.
constexpr uint32_t CHECK_K = 40503;  // multiplier of the text length
constexpr uint32_t CHECK_M = 65521;  // modulus, below 2^16
constexpr int CHECK_TEXT_SIZE = 64;  // the digits before the colon, with terminator

// The decimal text as an int, saturating instead of overflowing.
int bounded_atoi(const char *text) {
    long long v = strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

uint32_t score_check(const char *text) {
    uint32_t len = static_cast<uint32_t>(strlen(text));
    uint32_t sum = 0;
    for (uint32_t i = 0; i < len; i++) {
        uint32_t c = static_cast<unsigned char>(text[i]);
        sum += (c * i + CHECK_K * len) % CHECK_M;
    }
    return sum;
}

int read_checked_value(const char *section, const char *key) {
    const char *stored = get_config_string(section, key, "0");
    if (!stored) return 0;
    char text[CHECK_TEXT_SIZE];
    unsigned check = 0;
    // A text longer than the buffer stops the scan before the colon, so it
    // fails the match and reads as 0.
    if (sscanf(stored, "\"%63[^:]:%x", text, &check) != 2) return 0;
    if (score_check(text) != check) return 0;
    return bounded_atoi(text);
}

void write_checked_value(const char *section, const char *key, int n) {
    char text[16];
    snprintf(text, sizeof text, "%d", n);
    char value[CHECK_TEXT_SIZE];
    snprintf(value, sizeof value, "\"%s:%x\"", text, score_check(text));
    set_config_string(section, key, value);
}

// Reads the control string and both volumes from section "user". Called once
// by startup, after the settings file is chosen and the music has started.
void load_user_settings() {
    const char *requested = get_config_string("user", "control", DEFAULT_CONTROL);
    if (requested == nullptr) requested = DEFAULT_CONTROL;
    // A hand-edited value may be any length; the held copy keeps what fits, but
    // the mapping still sees (and reports) what was asked for.
    snprintf(control_string, sizeof control_string, "%s", requested);
    apply_control_string(requested);

    music_volume = get_config_int("user", "mus", 50);
    printf("musvol=%d\n", music_volume);
    effects_volume = get_config_int("user", "sfx", 50);
    printf("sndvol=%d\n", effects_volume);
    sample_volume = sample_volume_for(effects_volume);
    apply_music_volume();
}

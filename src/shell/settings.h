// The settings file: checked score values that a hand edit cannot fake, and
// the user settings (controls, volumes) read at start-up.
#pragma once

#include <cstdint>

constexpr const char *SETTINGS_FILE = "skarvelin.ini";

// Check value of a zero-terminated decimal text. Used by the two below.
uint32_t score_check(const char *text);

// The number stored under section/key as a checked value, or 0 when it is
// missing, malformed or fails its check. Called at each game start.
int read_checked_value(const char *section, const char *key);

// Stores n under section/key as a checked value. Called at game over.
void write_checked_value(const char *section, const char *key, int n);

// Reads the control string and the two volumes from section "user" and puts
// them in force. Called once by startup.
void load_user_settings();

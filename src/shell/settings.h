// The settings file: checked score values that a hand edit cannot fake, and
// the user settings (controls, volumes) read at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "state/hall.h"

constexpr const char *SETTINGS_FILE = "skarvelin.ini";

// Check value of a zero-terminated decimal text. Used by the two below.
uint32_t score_check(const char *text);

// The number stored under section/key as a checked value, or 0 when it is
// missing, malformed or fails its check. Called at each game start.
int read_checked_value(const char *section, const char *key);

// Stores n under section/key as a checked value. Called at game over.
void write_checked_value(const char *section, const char *key, int n);

// A hall entry as its stored value: the text "score/level/INI" checked as a
// score is ("\"12345/4/ABC:<check>\""). Called by write_hall and tests.
void format_hall_entry(const HallEntry &entry, char *out, size_t size);

// Reads a stored hall entry; false for a missing, malformed, hand-edited or
// out-of-range one (a negative score, a level outside 1..21, initials that
// are not three capitals). Called by read_hall and tests.
bool parse_hall_entry(const char *stored, HallEntry &entry);

// Fills `hall` from section "hall" (keys "1".."10"); damaged entries are
// dropped and the rest put in order. Called at each game start.
void read_hall();

// Stores `hall` in section "hall" (in memory; save_settings writes the
// file), removing the keys of unused places. Called at game over.
void write_hall();

// Folds into the configuration in memory what a settings file saved by
// another copy of the game holds and this one must not lower: the higher best
// score and level, and every game of its hall. The settings file's merger,
// run before each save once another copy has written the file.
void merge_saved_results(const std::string &text_on_disk);

// Reads the control string and the two volumes from section "user" and puts
// them in force. Called once by startup.
void load_user_settings();

// The settings file on disk: which file it is, and the one way the game
// writes the configuration the library holds in memory back to it.
//
// The library would write its configuration back on its own, in place (it
// truncates the file, then writes, ignoring errors), at shutdown and on
// flush_config_file. So once it is up, the configuration is handed to it as
// data with no file name: the library then never writes, and save_settings,
// which writes the same text atomically, is the only writer.
#pragma once

#include <cstddef>
#include <string>

// The largest settings file the game reads: two hundred times what the game
// itself writes. A larger one is not read (nor written over), nor is a
// named pipe, a device or a socket in its place.
constexpr size_t MAX_SETTINGS_BYTES = 16384;

// Names the settings file and hands it to the library's configuration layer.
// Must run before allegro_init (after it, the library reads nothing).
// Called once by startup; tests call it to point at a file of their own.
void use_settings_file(const char *path);

// Reads the named settings file again and gives the library its text as data,
// so that the library no longer knows any file to write back to. A file that
// is there but cannot be read (no permission, an I/O error, not a regular
// file, larger than MAX_SETTINGS_BYTES) is said once ("Cannot read settings
// from <path>: <reason>"), the game plays with the defaults, and no save of
// this run writes over it. Never waits on a named pipe. Called by startup
// right after allegro_init, and by tests after use_settings_file.
void hold_settings_in_memory();

// Settings in memory only, no file: save_settings writes nothing and succeeds.
// Called by the headless runner and by tests.
void use_settings_in_memory();

// The settings file's path as named by use_settings_file ("" = none).
const char *settings_file_path();

// The text of the configuration in memory, laid out as the library writes a
// configuration file: keys outside any section first, then each section
// ("[name]", a blank line before every section but a first line) with its
// "key = value" lines. Sections and keys whose names start with '#' stay in
// memory, as the library keeps them. Comments in a hand-edited file are not
// kept: the library does not hold them. Called by save_settings and tests.
std::string settings_text();

// Installs what save_settings runs before each save when the file on disk
// holds other text than this copy of the game last read or wrote there
// (another copy saved meanwhile): it is handed that text, to fold what must
// not be lost into the configuration in memory. Null for none. Called by
// startup (the shell's merge of the best scores and the hall) and tests.
void set_settings_merger(void (*merger)(const std::string &text_on_disk));

// Writes the whole configuration held in memory to the settings file, through
// a symbolic link to its target, keeping the file's mode; nothing is written
// when the file already holds it. Returns true when the file on disk now holds
// it; otherwise says why on stderr ("Cannot save settings to <path>:
// <reason>", not again while the same reason repeats), leaves the old file as
// it was and returns false.
// Called by the pause menu's "Save Settings", game over and every exit path.
bool save_settings();

// The folders the system names for the game: the running binary's own, and
// the user's folder for settings, each found the system's way.
#pragma once

#include <cstddef>

// The folder of the running binary, with '/' between its parts, so that a
// moved install still finds itself; false when the system will not say.
// Called by find_game_files.
bool running_binary_folder(char *out, size_t size);

// The user's folder for the game's settings, from the two settings the
// system keeps for it (on Linux XDG_CONFIG_HOME and HOME, absolute paths
// only; on Windows the roaming application data folder, APPDATA); false
// when neither names a folder. Called by choose_game_paths for an install.
bool user_settings_folder(const char *config_home, const char *home, char *out, size_t size);

// The two settings user_settings_folder reads, from the environment (null
// when unset). Called by find_game_files.
const char *config_home_setting();
const char *home_setting();

// Where the settings are kept, for the end of --help: the rest of the line
// after "Settings: " and one more. Called by print_usage.
const char *settings_places_text();

// The line start-up prints when an installed game has no folder for its
// settings (the settings user_settings_folder reads are unset or not
// absolute). Called by find_game_files.
const char *no_settings_folder_text();

// The settings file named when the system names no folder for it: a path no
// save can make (every save then fails and says so, naming why), never a
// folder made on the current drive. Called by the shell's paths.
const char *unsaveable_settings_file();

// Why the game's files cannot be reached from a folder of this path, in a
// line or two for the player, or nullptr when they can: Windows' file calls,
// which the libraries make, stop at 260 characters a path. Called by the
// shell's paths before the data is looked for.
const char *folder_too_long_text(const char *folder);

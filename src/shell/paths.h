// Where the game finds its data and keeps its settings file: the build folder
// (or a portable copy) keeps both beside data/, an installed game reads
// <prefix>/share/skarvelin and keeps its settings in the user's config folder.
#pragma once

constexpr int PATH_CHARS = 4096;  // room for any path the game names

// Where the game's files are, as choose_game_paths found them.
struct GamePaths {
    bool data_found;                  // false: no data folder anywhere looked
    char data_folder[PATH_CHARS];     // where the data files are read
    char settings_file[PATH_CHARS];   // the settings file's path
    bool settings_saved;              // false: no config folder, saves will fail
    char looked_in[3][PATH_CHARS];    // the data folders tried, in order ("" unused)
};

// Whether folder holds the game's data (its music module, which nothing else
// in a folder named data would have). Used by choose_game_paths.
bool holds_game_data(const char *folder);

// Picks the data folder and the settings file, in this order:
// data/ in the working directory: "data" and "skarvelin.ini", as always;
// <exe_dir>/data: the build folder started from elsewhere, settings beside it;
// <exe_dir>/../share/skarvelin: installed, settings in
// $XDG_CONFIG_HOME/skarvelin/ or $HOME/.config/skarvelin/ (absolute paths
// only; null or empty means unset). exe_dir may be null (unknown).
// Called by find_game_files; unit tests call it with folders of their own.
void choose_game_paths(const char *exe_dir, const char *xdg_config_home, const char *home,
                       GamePaths &out);

// Finds the game's files from the running binary's folder and the
// environment, names the data folder and the settings file, and prints one
// line when settings cannot be saved. With no data anywhere it says where it
// looked and how to start the game, and exits with status 1.
// Called by startup after the options, before the library starts.
void find_game_files();

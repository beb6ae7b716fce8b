// The settings file on disk: which file it is, and the one way the game
// writes the configuration the library holds in memory back to it.
#pragma once

// Names the settings file and hands it to the library's configuration layer.
// Must run before allegro_init (after it, the library reads nothing).
// Called once by startup; tests call it to point at a file of their own.
void use_settings_file(const char *path);

// The settings file's path as named by use_settings_file.
const char *settings_file_path();

// Writes the whole configuration held in memory to the settings file.
// Returns true when the file on disk now holds it; otherwise says why once on
// stderr ("Cannot save settings to <path>: <reason>") and returns false.
// Called by the pause menu's "Save Settings", game over and every exit path.
bool save_settings();

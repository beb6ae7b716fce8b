// Where the game's data files (pictures, sounds, music, font) are read from.
#pragma once

// Names the folder that holds the data files; "data" (beside the working
// directory) until start-up finds another. Called once by startup.
void use_data_folder(const char *folder);

// The folder named by use_data_folder.
const char *data_folder();

// The path to open for a data file that the game's tables name "data/<file>":
// "<folder>/<file>". The text lives in a buffer of this module, valid until
// the next call. Called by every loader of pictures, sounds, music and fonts.
const char *data_file(const char *name);

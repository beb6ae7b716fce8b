// The few texts that name a machine's own buttons and folders: the keyboard
// and the build folder on a desktop or Windows, the buttons and the game's own
// folder on a handheld. Every machine's table is here, so that the tests can
// read each one; platform_texts() answers with the table of the machine the
// game was built for.
#pragma once

struct PlatformTexts {
    const char *title_help;       // the title's help line; nullptr keeps the picture's own
    const char *hall_help;        // the hall of fame's help line; nullptr keeps the picture's own
    const char *page_mode_usage;  // --help's lines on -V
    const char *keys_usage;       // --help's lines on the keys or buttons
    const char *settings_places;  // --help's text after "Settings: "; nullptr: the folders' own
    const char *no_data_advice;   // what start-up advises after "Cannot find the game's data"
    const char *broken_data_advice;  // after a data file that would not load; nullptr: nothing
    const char *help_switch;      // a switch that asks for --help's text too; nullptr: none
};

extern const PlatformTexts DESKTOP_TEXTS;   // a desktop window on Linux
extern const PlatformTexts WINDOWS_TEXTS;   // a window on Windows, unpacked from a zip or installed
extern const PlatformTexts HANDHELD_TEXTS;  // a handheld's console and buttons

// The table of the machine this game was built for. Called by the title,
// print_usage and find_game_files.
const PlatformTexts &platform_texts();

// The pause menu: effects and music volumes, control setup, saving.
#pragma once

extern int menu_row;        // highlighted row 0..3, kept between visits; saving resets it
extern int settings_dirty;  // a setting changed since the last save, kept between visits

enum MenuRow {
    ROW_EFFECTS,   // "Effects Volume"
    ROW_MUSIC,     // "Music Volume"
    ROW_CONTROLS,  // "Control Setup"
    ROW_SAVE,      // "Save Settings" / "Save Disabled"
    NUM_MENU_ROWS
};

// State of one visit to the menu.
struct MenuVisit {
    int active;          // the highlighted row is engaged (drawn in red)
    int entry_effects;   // effects_volume when the visit began
    int entry_music;     // music_volume when the visit began
};

// Freezes the game under the menu panel until START; the timers and the
// music go on. Called by the controls step in play and by the title screen.
void pause_menu();

// One pass of the menu: sleep, draw, input, act, flip. Returns true when
// START was held (the menu closes). Called by pause_menu and by tests.
bool pause_pass(MenuVisit &visit);

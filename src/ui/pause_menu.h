// The pause menu: effects and music volumes, control setup, saving.
#pragma once

#include "platform/input.h"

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
    // The actions held at the last pass: up, down and the engage toggle act
    // once a press, however many passes it is held (a press that lasted two
    // passes engaged a row and let it go again). All set: what was held as
    // the menu opened counts only once let go.
    ActionBits held = 0;
    int move_passes = 0;  // passes up or down has been held on, for its repeat
};

// Freezes the game under the menu panel until START; the timers and the
// music go on. Called by the controls step in play and by the title screen.
void pause_menu();

// One pass of the menu: sleep, draw, input, act, flip. Returns true when
// START was held (the menu closes). Called by pause_menu and by tests.
bool pause_pass(MenuVisit &visit);

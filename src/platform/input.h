// Actions, buttons and the control string that maps one onto the other.
//
// Every consumer of input asks for one ActionBits word: each set bit is an
// action whose button is held right now. There is no edge detection; each
// consumer paces itself.
#pragma once

#include <cstdint>

// The library names its keys KEY_A ... as macros; including it first keeps
// the Button names below spelled the same in every file.
#include <allegro.h>

using ActionBits = uint32_t;

enum ActionBit : int {
    ACTION_ROTATE_NEG = 0,    // turn toward smaller angles; volume down in the menu
    ACTION_ROTATE_POS = 1,    // turn toward larger angles; volume up in the menu
    ACTION_THRUST = 2,        // forward thrust; up in the menus
    ACTION_REVERSE = 3,       // reverse thrust; down in the menus
    ACTION_FIRE = 4,          // fire a burst
    ACTION_HYPERSPACE = 5,    // jump to hyperspace
    ACTION_SMART_BOMB = 6,    // the Organic Blast
    ACTION_SHIELD = 7,        // raise the shield
    ACTION_THRUST_ALT = 8,    // the second forward-thrust button
    ACTION_WEAPON_PREV = 9,   // previous weapon; with NEXT on the title: quit
    ACTION_WEAPON_NEXT = 10,  // next weapon
    ACTION_MENU = 11,         // pause menu
    ACTION_START = 12,        // start a game, leave the pause menu
};

// Mask of one action bit.
constexpr ActionBits action_mask(int bit) { return ActionBits{1} << bit; }

// One row of the action table: which bit, its name and its control character.
struct ActionDef {
    int bit;
    char name[32];
    char character;
};

constexpr int NUM_ACTIONS = 13;
extern const ActionDef ACTION_TABLE[NUM_ACTIONS];  // prompt order of the control setup

// The physical buttons, in control-string order. Scoped because the library
// already names its keyboard keys KEY_A, KEY_B, KEY_X and KEY_Y.
enum class Button : int {
    JOY_UP,
    JOY_L,
    JOY_R,
    JOY_DN,
    SHO_L,
    SHO_R,
    KEY_Y,
    KEY_A,
    KEY_B,
    KEY_X,
    VOL_L,
    VOL_R,
    SELECT,
    START,
};

constexpr int NUM_BUTTONS = 14;

// Index of a button in button_map, control_string and the physical bit set.
constexpr int button_index(Button b) { return static_cast<int>(b); }

extern const char *const BUTTON_NAMES[NUM_BUTTONS];  // "JOY_UP" ... "START"

constexpr const char *DEFAULT_CONTROL = "I<>DSBHFFi()";
constexpr int CONTROL_STRING_SIZE = 15;  // 14 characters and the terminator

extern int button_map[NUM_BUTTONS];                 // action bit of each button
extern char control_string[CONTROL_STRING_SIZE];    // one action character per button

// Actions of the buttons held now, through button_map. Called once per frame
// by the controls step and once per pass by the menu loops.
ActionBits read_actions();

// Playback of a recorded game: the next read_actions call (in a frame of play,
// the ship's controls step) returns `actions` in place of the buttons'
// actions, all but the pause menu's, which still comes from the buttons so
// the player can pause a playback. The call uses them up. Called by the shell
// before each frame of a playback.
void arm_played_actions(ActionBits actions);

// Drops played actions that no read took (the ship was not flying). Called by
// the shell after each frame of a playback.
void disarm_played_actions();

// The first held button in the setup screen's priority order, or -1.
int first_pressed_button();

// 1 if the physical SELECT is held, else 2 if START is held, else 0.
int select_or_start_pressed();

// Fills button_map from a control string and prints the mapping. Called by
// the shell's load_user_settings and the control setup screen.
void apply_control_string(const char *text);

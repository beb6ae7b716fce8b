// Actions, and the control string that maps buttons onto them.
#include <allegro.h>

#include "platform/input.h"

#include <cstdio>
#include <cstring>

#include "platform/buttons.h"

namespace {

// Rows of ACTION_TABLE, in the order the control setup screen prompts for them.
enum ActionRow : int {
    ROW_ROTATE_NEG,
    ROW_ROTATE_POS,
    ROW_THRUST,
    ROW_REVERSE,
    ROW_FIRE,
    ROW_HYPERSPACE,
    ROW_SMART_BOMB,
    ROW_SHIELD,
    ROW_THRUST_ALT,
    ROW_MENU,
    ROW_START,
    ROW_WEAPON_PREV,
    ROW_WEAPON_NEXT,
    NUM_ACTION_ROWS
};
static_assert(NUM_ACTION_ROWS == NUM_ACTIONS);

// The order in which the control setup screen looks for a held button.
constexpr Button PRESS_PRIORITY[] = {
    Button::JOY_L,  Button::JOY_R, Button::JOY_UP, Button::JOY_DN, Button::SHO_R,
    Button::SHO_L,  Button::KEY_B, Button::KEY_X,  Button::KEY_Y,  Button::KEY_A,
    Button::SELECT, Button::START, Button::VOL_L,  Button::VOL_R,
};
static_assert(sizeof(PRESS_PRIORITY) / sizeof(PRESS_PRIORITY[0]) == NUM_BUTTONS);

bool played_armed = false;     // the next read_actions returns played_actions
ActionBits played_actions = 0; // a frame's actions from a recording being played back

// Whether Button b is set in a physical button set.
bool held(uint32_t buttons, Button b) {
    return (buttons >> button_index(b)) & 1u;
}

} // namespace

// Indexed by ActionRow.
const ActionDef ACTION_TABLE[NUM_ACTIONS] = {
    {ACTION_ROTATE_NEG, "Rotate -ve", '<'},    // ROW_ROTATE_NEG
    {ACTION_ROTATE_POS, "Rotate +ve", '>'},    // ROW_ROTATE_POS
    {ACTION_THRUST, "Thrust +", 'I'},          // ROW_THRUST
    {ACTION_REVERSE, "Thrust -", 'D'},         // ROW_REVERSE
    {ACTION_FIRE, "Fire", 'F'},                // ROW_FIRE
    {ACTION_HYPERSPACE, "Hyperspace", 'H'},    // ROW_HYPERSPACE
    {ACTION_SMART_BOMB, "Organic Blast", 'B'}, // ROW_SMART_BOMB
    {ACTION_SHIELD, "Shield", 'S'},            // ROW_SHIELD
    {ACTION_THRUST_ALT, "Thrust +", 'i'},      // ROW_THRUST_ALT: a second thrust button
    {ACTION_MENU, "SELECT", 'E'},              // ROW_MENU
    {ACTION_START, "START", 'T'},              // ROW_START
    {ACTION_WEAPON_PREV, "Select <", '('},     // ROW_WEAPON_PREV
    {ACTION_WEAPON_NEXT, "Select >", ')'},     // ROW_WEAPON_NEXT
};

// Indexed by Button.
const char *const BUTTON_NAMES[NUM_BUTTONS] = {
    "JOY_UP", // d-pad up
    "JOY_L",  // d-pad left
    "JOY_R",  // d-pad right
    "JOY_DN", // d-pad down
    "SHO_L",  // left shoulder
    "SHO_R",  // right shoulder
    "KEY_Y",  // Y
    "KEY_A",  // A
    "KEY_B",  // B
    "KEY_X",  // X
    "VOL_L",  // volume down
    "VOL_R",  // volume up
    "SELECT", // SELECT
    "START",  // START
};

// Built-in bits, indexed by Button: the default control string plus SELECT and START.
int button_map[NUM_BUTTONS] = {
    ACTION_THRUST,      // JOY_UP
    ACTION_ROTATE_NEG,  // JOY_L
    ACTION_ROTATE_POS,  // JOY_R
    ACTION_REVERSE,     // JOY_DN
    ACTION_SHIELD,      // SHO_L
    ACTION_SMART_BOMB,  // SHO_R
    ACTION_HYPERSPACE,  // KEY_Y
    ACTION_FIRE,        // KEY_A
    ACTION_FIRE,        // KEY_B
    ACTION_THRUST_ALT,  // KEY_X
    ACTION_WEAPON_PREV, // VOL_L
    ACTION_WEAPON_NEXT, // VOL_R
    ACTION_MENU,        // SELECT
    ACTION_START,       // START
};

char control_string[CONTROL_STRING_SIZE] = "I<>DSBHFFi()";

// The actions of the buttons held now. Called by the controls step and the menus.
ActionBits read_actions() {
    const uint32_t buttons = read_physical_buttons();
    ActionBits actions = 0;
    for (int b = 0; b < NUM_BUTTONS; b++) {
        if ((buttons >> b) & 1u) actions |= action_mask(button_map[b]);
    }
    if (played_armed) {
        // Only the pause menu stays with the player during a playback.
        played_armed = false;
        const ActionBits menu = action_mask(ACTION_MENU);
        actions = (played_actions & ~menu) | (actions & menu);
    }
    return actions;
}

// Hands the next read_actions call a recorded frame's actions. Called by the
// shell before each frame of a playback.
void arm_played_actions(ActionBits actions) {
    played_armed = true;
    played_actions = actions;
}

// Drops recorded actions no read took. Called by the shell after each frame
// of a playback.
void disarm_played_actions() { played_armed = false; }

// First held button in the setup screen's priority order, or -1. Called by the
// control setup screen.
int first_pressed_button() {
    const uint32_t buttons = read_physical_buttons();
    for (Button b : PRESS_PRIORITY) {
        if (held(buttons, b)) return button_index(b);
    }
    return -1;
}

// 1 for the physical SELECT, else 2 for START, else 0. Called by the
// level-complete screen.
int select_or_start_pressed() {
    const uint32_t buttons = read_physical_buttons();
    if (held(buttons, Button::SELECT)) return 1;
    if (held(buttons, Button::START)) return 2;
    return 0;
}

// Maps each button to the action its character names and prints the mapping.
// Called by load_user_settings and the control setup screen.
void apply_control_string(const char *text) {
    if (text == nullptr) text = "";
    const size_t len = strlen(text);
    if (len == NUM_BUTTONS) {
        printf("User controls '%s'\n", control_string);
    } else {
        printf("User controls - requested %s - using default '%s'\n", text, control_string);
    }
    const size_t used = len < NUM_BUTTONS ? len : NUM_BUTTONS;
    for (size_t i = 0; i < used; i++) {
        for (const ActionDef &row : ACTION_TABLE) {
            if (row.character != text[i]) continue;
            printf("%s:\t%s\n", BUTTON_NAMES[i], row.name);
            button_map[i] = row.bit;
            break;
        }
    }
}

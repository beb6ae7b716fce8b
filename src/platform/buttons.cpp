// The fourteen physical buttons: the handheld's joystick 0 and the desktop
// keyboard, ORed together, or a scripted set for tests and headless runs.
#include "platform/buttons.h"

#include <allegro.h>

#include "platform/input.h"

namespace {

constexpr int MAX_SCRIPT = 256;  // reads a test may script ahead

bool scripted = false;      // scripted_mask replaces the real buttons
uint32_t scripted_mask = 0; // Button bits held while scripted
uint32_t script[MAX_SCRIPT];  // one mask per read, the last one held on
int script_len = 0;           // masks in script; 0 = scripted_mask alone
int script_pos = 0;           // next mask of script to hand out

constexpr int NOT_A_STICK = -1;  // the button is not on the d-pad
constexpr int NOT_A_BUTTON = -1; // the button is not a numbered joystick button
constexpr int NO_KEY = 0;        // no second key

// Where one Button is read: a d-pad direction or a numbered joystick button,
// plus one or two keys of the desktop keyboard.
struct ButtonSource {
    int axis;       // axis of stick 0 (0 = left/right, 1 = up/down), or NOT_A_STICK
    bool second;    // the axis's d2 flag (right/down) rather than d1 (left/up)
    int joy_button; // the handheld driver's button number, or NOT_A_BUTTON
    int key;        // desktop key
    int alt_key;    // second desktop key, or NO_KEY
};

// Indexed by Button.
const ButtonSource SOURCES[] = {
    {1, false, NOT_A_BUTTON, KEY_UP, NO_KEY},          // JOY_UP: d-pad up, arrow Up
    {0, false, NOT_A_BUTTON, KEY_LEFT, NO_KEY},        // JOY_L: d-pad left, arrow Left
    {0, true, NOT_A_BUTTON, KEY_RIGHT, NO_KEY},        // JOY_R: d-pad right, arrow Right
    {1, true, NOT_A_BUTTON, KEY_DOWN, NO_KEY},         // JOY_DN: d-pad down, arrow Down
    {NOT_A_STICK, false, 5, KEY_A, NO_KEY},            // SHO_L: "L", key A
    {NOT_A_STICK, false, 4, KEY_S, NO_KEY},            // SHO_R: "R", key S
    {NOT_A_STICK, false, 2, KEY_C, NO_KEY},            // KEY_Y: "Y", key C
    {NOT_A_STICK, false, 3, KEY_SPACE, NO_KEY},        // KEY_A: "A", Space
    {NOT_A_STICK, false, 0, KEY_Z, NO_KEY},            // KEY_B: "B", key Z
    {NOT_A_STICK, false, 1, KEY_X, NO_KEY},            // KEY_X: "X", key X
    {NOT_A_STICK, false, 8, KEY_Q, NO_KEY},            // VOL_L: "Vol Down", key Q
    {NOT_A_STICK, false, 9, KEY_W, NO_KEY},            // VOL_R: "Vol Up", key W
    {NOT_A_STICK, false, 6, KEY_ESC, NO_KEY},          // SELECT: "Select", Esc
    {NOT_A_STICK, false, 7, KEY_ENTER, KEY_ENTER_PAD}, // START: "Start", Enter or keypad Enter
};
static_assert(sizeof(SOURCES) / sizeof(SOURCES[0]) == NUM_BUTTONS);

// Whether joystick 0 reports the source held; never reads past what it has.
bool joystick_holds(const ButtonSource &src) {
    if (num_joysticks < 1) return false;
    const JOYSTICK_INFO &j = joy[0];
    if (src.axis != NOT_A_STICK) {
        if (j.num_sticks < 1 || src.axis >= j.stick[0].num_axis) return false;
        const JOYSTICK_AXIS_INFO &a = j.stick[0].axis[src.axis];
        return src.second ? a.d2 != 0 : a.d1 != 0;
    }
    if (src.joy_button < 0 || src.joy_button >= j.num_buttons) return false;
    return j.button[src.joy_button].b != 0;
}

// Whether the desktop keyboard holds one of the source's keys. Enter with
// Alt held switches full screen, so it is no START then.
bool keyboard_holds(const ButtonSource &src) {
    if (src.key == KEY_ENTER && (key[KEY_ALT] || key[KEY_ALTGR])) return false;
    return key[src.key] != 0 || (src.alt_key != NO_KEY && key[src.alt_key] != 0);
}

} // namespace

// Polls both sources and returns one bit per held Button. Called by the input layer.
uint32_t read_physical_buttons() {
    if (scripted) {
        if (script_pos < script_len) scripted_mask = script[script_pos++];
        return scripted_mask;
    }
    if (num_joysticks > 0) poll_joystick();
    if (keyboard_needs_poll()) poll_keyboard();
    uint32_t held = 0;
    for (int b = 0; b < NUM_BUTTONS; b++) {
        if (joystick_holds(SOURCES[b]) || keyboard_holds(SOURCES[b])) held |= uint32_t{1} << b;
    }
    return held;
}

// Replaces the real buttons by `mask`. Called by tests and the headless runner.
void set_scripted_buttons(uint32_t mask) {
    scripted = true;
    scripted_mask = mask;
    script_len = 0;
    script_pos = 0;
}

// Scripts one mask per read; after the last, it stays held. Called by tests
// of screens that read the buttons several times per step.
void set_button_script(const uint32_t *masks, int count) {
    set_scripted_buttons(0);
    if (count > MAX_SCRIPT) count = MAX_SCRIPT;
    for (int i = 0; i < count; i++) script[i] = masks[i];
    script_len = count < 0 ? 0 : count;
}

// Reads of the script not yet handed out. Used by tests.
int button_script_left() { return script_len - script_pos; }

// Returns to the real buttons. Called by tests.
void clear_scripted_buttons() {
    scripted = false;
    scripted_mask = 0;
    script_len = 0;
    script_pos = 0;
}

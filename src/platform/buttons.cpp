// The fourteen physical buttons: the desktop's pads through SDL's game
// controller layer or else joystick 0 through its layout, and the desktop
// keyboard, ORed together, or a scripted set for tests and headless runs.
#include "platform/buttons.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include <allegro.h>

#include "platform/input.h"
#include "platform/joystick_device.h"
#include "platform/quit_signals.h"
#include "platform/sdl_pads.h"
#include "platform/settings_file.h"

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

// Where one Button is read on the handheld (a d-pad direction or a numbered
// button of its driver) and on the desktop keyboard (one or two keys).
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

constexpr int NONE = -1;  // no button or axis of the pad carries the role

// Where a desktop pad reports one of its controls through the Linux joystick
// interface, and which handheld button it stands for. Face buttons go by
// position: the handheld's Y is on top, X at the bottom, A left, B right.
struct PadRole {
    int button;     // button number on a pad whose triggers are axes only (11 buttons), or NONE
    int button_13;  // button number on a pad that also reports its triggers as buttons, or NONE
    int axis;       // axis number, or NONE
    int direction;  // -1: the axis's negative half (left, up), +1: its positive half
    int threshold;  // how far past centre (of 128) the axis must go to count as held
    int target;     // Button index, or NONE for a control the game leaves alone
};

constexpr int STICK_DEAD_ZONE = 48;  // a stick resting a little off centre steers nothing
constexpr int TRIGGER_PRESS = 32;    // a trigger counts past about 60 % of its travel (-128 = released)
constexpr int HAT_PRESS = 64;        // a hat reports only -128, 0 or 127

enum PadRoleRow : int {
    ROLE_SOUTH, ROLE_EAST, ROLE_WEST, ROLE_NORTH, ROLE_LB, ROLE_RB, ROLE_BACK, ROLE_START,
    ROLE_GUIDE, ROLE_LEFT_CLICK, ROLE_RIGHT_CLICK, ROLE_LT_BUTTON, ROLE_RT_BUTTON,
    ROLE_LEFT_X_NEG, ROLE_LEFT_X_POS, ROLE_LEFT_Y_NEG, ROLE_LEFT_Y_POS, ROLE_LT_AXIS,
    ROLE_RIGHT_X, ROLE_RIGHT_Y, ROLE_RT_AXIS, ROLE_HAT_X_NEG, ROLE_HAT_X_POS, ROLE_HAT_Y_NEG,
    ROLE_HAT_Y_POS, NUM_PAD_ROLES
};

// A Button's index, short enough for the table's rows.
constexpr int btn(Button b) { return button_index(b); }

// A desktop pad as the Linux joystick interface numbers it (the common
// XInput-style arrangement; pads that also report their triggers as buttons
// shift the buttons after the shoulders by two). Indexed by PadRoleRow.
const PadRole PAD_ROLES[] = {
    {0, 0, NONE, 0, 0, btn(Button::KEY_X)},          // ROLE_SOUTH: bottom face button (A, cross): X
    {1, 1, NONE, 0, 0, btn(Button::KEY_B)},          // ROLE_EAST: right face button (B, circle): B
    {2, 3, NONE, 0, 0, btn(Button::KEY_A)},          // ROLE_WEST: left face button (X, square): A
    {3, 2, NONE, 0, 0, btn(Button::KEY_Y)},          // ROLE_NORTH: top face button (Y, triangle): Y
    {4, 4, NONE, 0, 0, btn(Button::SHO_L)},          // ROLE_LB: left shoulder: L
    {5, 5, NONE, 0, 0, btn(Button::SHO_R)},          // ROLE_RB: right shoulder: R
    {6, 8, NONE, 0, 0, btn(Button::SELECT)},         // ROLE_BACK: back / select / share: SELECT
    {7, 9, NONE, 0, 0, btn(Button::START)},          // ROLE_START: start / options: START
    {8, 10, NONE, 0, 0, NONE},                     // ROLE_GUIDE: guide button, left to the desktop
    {9, 11, NONE, 0, 0, NONE},                     // ROLE_LEFT_CLICK: left stick click, unused
    {10, 12, NONE, 0, 0, NONE},                    // ROLE_RIGHT_CLICK: right stick click, unused
    {NONE, 6, NONE, 0, 0, btn(Button::VOL_L)},       // ROLE_LT_BUTTON: left trigger as a button: volume down
    {NONE, 7, NONE, 0, 0, btn(Button::VOL_R)},       // ROLE_RT_BUTTON: right trigger as a button: volume up
    {NONE, NONE, 0, -1, STICK_DEAD_ZONE, btn(Button::JOY_L)},   // ROLE_LEFT_X_NEG: left stick left: d-pad left
    {NONE, NONE, 0, +1, STICK_DEAD_ZONE, btn(Button::JOY_R)},   // ROLE_LEFT_X_POS: left stick right: d-pad right
    {NONE, NONE, 1, -1, STICK_DEAD_ZONE, btn(Button::JOY_UP)},  // ROLE_LEFT_Y_NEG: left stick up: d-pad up
    {NONE, NONE, 1, +1, STICK_DEAD_ZONE, btn(Button::JOY_DN)},  // ROLE_LEFT_Y_POS: left stick down: d-pad down
    {NONE, NONE, 2, +1, TRIGGER_PRESS, btn(Button::VOL_L)},     // ROLE_LT_AXIS: left trigger: volume down
    {NONE, NONE, 3, 0, 0, NONE},                              // ROLE_RIGHT_X: right stick across, unused
    {NONE, NONE, 4, 0, 0, NONE},                              // ROLE_RIGHT_Y: right stick up/down, unused
    {NONE, NONE, 5, +1, TRIGGER_PRESS, btn(Button::VOL_R)},     // ROLE_RT_AXIS: right trigger: volume up
    {NONE, NONE, 6, -1, HAT_PRESS, btn(Button::JOY_L)},         // ROLE_HAT_X_NEG: d-pad hat left
    {NONE, NONE, 6, +1, HAT_PRESS, btn(Button::JOY_R)},         // ROLE_HAT_X_POS: d-pad hat right
    {NONE, NONE, 7, -1, HAT_PRESS, btn(Button::JOY_UP)},        // ROLE_HAT_Y_NEG: d-pad hat up
    {NONE, NONE, 7, +1, HAT_PRESS, btn(Button::JOY_DN)},        // ROLE_HAT_Y_POS: d-pad hat down
};
static_assert(sizeof(PAD_ROLES) / sizeof(PAD_ROLES[0]) == NUM_PAD_ROLES);

const char *const LAYOUT_NAMES[] = {
    "handheld",    // LAYOUT_HANDHELD
    "gamepad",     // LAYOUT_GAMEPAD
    "gamepad",     // LAYOUT_GAMEPAD_13: the same setting, chosen by the button count
};
static_assert(sizeof(LAYOUT_NAMES) / sizeof(LAYOUT_NAMES[0]) == NUM_LAYOUTS);

constexpr int PAD_TRIGGER_BUTTONS = 13;  // a pad with this many buttons reports its triggers as buttons

JoystickLayout layout = LAYOUT_HANDHELD;  // how joystick 0 is read
bool read_joystick_beside_sdl = false;    // joystick 0 is the handheld's own pad, read with SDL's

// Whether a handheld-numbered pad holds the source (stick 0's digital flags,
// the handheld driver's button numbers); never reads past what it reports.
bool handheld_holds(const ButtonSource &src, const PadState &pad) {
    if (src.axis != NOT_A_STICK) {
        if (src.axis >= pad.num_axes) return false;
        return src.second ? pad.d2[src.axis] : pad.d1[src.axis];
    }
    if (src.joy_button < 0 || src.joy_button >= pad.num_buttons) return false;
    return pad.button[src.joy_button];
}

// Whether a desktop pad holds one role in a gamepad layout.
bool role_held(const PadRole &role, JoystickLayout which, const PadState &pad) {
    const int number = which == LAYOUT_GAMEPAD_13 ? role.button_13 : role.button;
    if (number != NONE) return number < pad.num_buttons && pad.button[number];
    if (role.axis == NONE || role.direction == 0 || role.axis >= pad.num_axes) return false;
    const int past_centre = role.direction < 0 ? -pad.pos[role.axis] : pad.pos[role.axis];
    return past_centre > role.threshold;
}

// Copies joystick 0's state into a PadState, axes stick by stick (the order
// the device numbers them) with unsigned throttles moved to -128..127.
PadState read_pad() {
    PadState pad{};
    if (num_joysticks < 1) return pad;
    const JOYSTICK_INFO &j = joy[0];
    for (int s = 0; s < j.num_sticks && s < MAX_JOYSTICK_STICKS; s++) {
        const JOYSTICK_STICK_INFO &st = j.stick[s];
        for (int a = 0; a < st.num_axis && a < MAX_JOYSTICK_AXIS && pad.num_axes < MAX_PAD_AXES; a++) {
            const JOYSTICK_AXIS_INFO &ax = st.axis[a];
            pad.pos[pad.num_axes] = (st.flags & JOYFLAG_UNSIGNED) ? ax.pos - 128 : ax.pos;
            pad.d1[pad.num_axes] = ax.d1 != 0;
            pad.d2[pad.num_axes] = ax.d2 != 0;
            pad.num_axes++;
        }
    }
    pad.num_buttons = j.num_buttons < MAX_PAD_BUTTONS ? j.num_buttons : MAX_PAD_BUTTONS;
    for (int b = 0; b < pad.num_buttons; b++) pad.button[b] = j.button[b].b != 0;
    return pad;
}

std::atomic<bool> enter_with_alt{false};  // an Enter pressed with Alt held is not let go yet

// Every key going down or up, on the library's keyboard thread: hands it to
// the console's Ctrl+C, and notes an Enter pressed with Alt held, which stays
// the screen's switch until it is let go, even when Alt is let go first (or
// the switch's change of focus drops Alt). Installed by read_physical_buttons.
void note_key_event(int scancode) {
    note_quit_key(scancode);
    const int k = scancode & 0x7f;
    if (k != KEY_ENTER && k != KEY_ENTER_PAD) return;
    if (scancode & 0x80) {
        enter_with_alt = false;
    } else if (alt_held()) {
        enter_with_alt = true;
    }
}

// Whether Alt counts as held for the screen's switch: held now, or an Enter
// pressed with it still down.
bool alt_for_switch() { return alt_held() || enter_with_alt; }

// Whether the desktop keyboard holds `k` as a button's key: a key that
// switches the screen (Enter with Alt, and after Alt is let go while Enter
// is still down) is no button then.
bool holds_as_button(int k, bool alt) { return k != NO_KEY && key[k] && !switches_screen(k, alt); }

// Whether the desktop keyboard holds one of the source's keys as a button.
bool keyboard_holds(const ButtonSource &src) {
    const bool alt = alt_for_switch();
    return holds_as_button(src.key, alt) || holds_as_button(src.alt_key, alt);
}

} // namespace

JoystickLayout choose_joystick_layout(const char *setting, const JoystickReport &report,
                                      bool *ignored) {
    *ignored = false;
    const JoystickLayout pad = report.num_buttons >= PAD_TRIGGER_BUTTONS ? LAYOUT_GAMEPAD_13
                                                                          : LAYOUT_GAMEPAD;
    if (setting && strcmp(setting, "handheld") == 0) return LAYOUT_HANDHELD;
    if (setting && strcmp(setting, "gamepad") == 0) return pad;
    if (setting && strcmp(setting, "auto") != 0) *ignored = true;
    // The handheld's own driver, or its device seen through the Linux
    // interface, numbers as the handheld does; any other device there is a
    // desktop pad.
    if (!report.linux_interface) return LAYOUT_HANDHELD;
    if (names_handheld_pad(report.name)) return LAYOUT_HANDHELD;
    return pad;
}

bool names_handheld_pad(const char *name) { return name && strcasestr(name, "GP2X") != nullptr; }

uint32_t pad_buttons(JoystickLayout which, const PadState &pad) {
    uint32_t held = 0;
    if (which == LAYOUT_HANDHELD) {
        for (int b = 0; b < NUM_BUTTONS; b++)
            if (handheld_holds(SOURCES[b], pad)) held |= uint32_t{1} << b;
        return held;
    }
    for (const PadRole &role : PAD_ROLES)
        if (role.target != NONE && role_held(role, which, pad)) held |= uint32_t{1} << role.target;
    return held;
}

void init_joystick_layout() {
    const char *setting = get_config_string("joystick", "layout", nullptr);
    char name[128] = "";
    PadState pad{};
    bool linux_interface = true;  // no joystick yet: a desktop, whose pads may come later
    if (num_joysticks > 0) {
        read_joystick_name(name, sizeof name);
        pad = read_pad();
        linux_interface = joystick_on_linux_interface();
    }
    const JoystickReport report{linux_interface, name, pad.num_buttons};
    bool ignored = false;
    layout = choose_joystick_layout(setting, report, &ignored);
    if (ignored) printf("joystick layout %.40s ignored - using auto\n", setting);
    // Pads are read by their make through SDL, which lays out hundreds of
    // them the same way and takes up those plugged in later; the handheld's
    // own pad is left to joystick 0 and its numbering (SDL passes it by).
    // Only a player who asked for the handheld's numbering keeps SDL out, or
    // it would read the same pad a second time in another layout.
    read_joystick_beside_sdl = layout == LAYOUT_HANDHELD;
    if (!setting || strcmp(setting, "handheld") != 0) {
        char mappings[4096];
        pad_mapping_file_beside(settings_file_path(), mappings, sizeof mappings);
        start_sdl_pads(settings_file_path()[0] ? mappings : nullptr);
    }
    if (num_joysticks < 1 || (sdl_pads_open() > 0 && !read_joystick_beside_sdl)) return;
    printf("joystick 0: '%s' (%d axes, %d buttons) - %s layout\n", name[0] ? name : "unnamed",
           pad.num_axes, pad.num_buttons, LAYOUT_NAMES[layout]);
}

bool alt_held() { return key[KEY_ALT] || key[KEY_ALTGR]; }

bool switches_screen(int scancode, bool alt) {
    const bool enter = scancode == KEY_ENTER || scancode == KEY_ENTER_PAD;
    return scancode == KEY_F11 || (enter && alt);
}

bool other_key_pressed() {
    const bool alt = alt_for_switch();
    bool typed = false;
    while (keypressed()) {
        if (!switches_screen(readkey() >> 8, alt)) typed = true;
    }
    for (int k = 1; k < KEY_MAX; k++) {
        if (!key[k] || k == KEY_ALT || k == KEY_ALTGR || switches_screen(k, alt)) continue;
        return true;
    }
    return typed;
}

// Polls the pads and the keyboard and returns one bit per held Button. Called
// by the input layer.
uint32_t read_physical_buttons() {
    if (scripted) {
        if (script_pos < script_len) scripted_mask = script[script_pos++];
        return scripted_mask;
    }
    uint32_t held = read_sdl_pads();
    // A pad SDL lays out is very likely joystick 0 as well, numbered by the
    // older interface: it is left alone while SDL has a pad, unless it is
    // the handheld's own, which SDL never takes.
    if (num_joysticks > 0 && (read_joystick_beside_sdl || sdl_pads_open() == 0)) {
        poll_joystick();
        held |= pad_buttons(layout, read_pad());
    }
    if (keyboard_lowlevel_callback != note_key_event) keyboard_lowlevel_callback = note_key_event;
    if (keyboard_needs_poll()) poll_keyboard();
    for (int b = 0; b < NUM_BUTTONS; b++)
        if (keyboard_holds(SOURCES[b])) held |= uint32_t{1} << b;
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

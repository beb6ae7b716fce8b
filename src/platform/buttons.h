// The handheld's fourteen physical buttons, read from its joystick or, on the
// desktop, from the pads and a fixed keyboard map; the sources are ORed so a
// gamepad works out of the box. A pad is read by its make through SDL's
// game controller layer (platform/sdl_pads.h), on the desktop and on the
// console alike; a pad SDL cannot lay out, and the handheld's own pad, are
// read as Allegro's joystick 0 through a layout:
// the handheld's own numbering, or a desktop pad's (face buttons by position,
// shoulders, triggers, d-pad hat and left stick). Tests and the headless
// runner can script the buttons.
#pragma once

#include <cstdint>

// How joystick 0 numbers its controls.
enum JoystickLayout : int {
    LAYOUT_HANDHELD,     // the handheld's driver: d-pad as stick 0, buttons 0..10
    LAYOUT_GAMEPAD,      // a desktop pad (Linux joystick interface), triggers as axes only
    LAYOUT_GAMEPAD_13,   // the same, with the triggers also as buttons 6 and 7 (13 or more buttons)
    NUM_LAYOUTS
};

constexpr int MAX_PAD_AXES = 10;     // five sticks of two axes: all the library keeps
constexpr int MAX_PAD_BUTTONS = 32;  // the library's button limit

// One reading of joystick 0: axes in the device's own order (stick by stick),
// positions -128..127 with the library's digital flags, and the buttons.
struct PadState {
    int num_axes;                  // axes reported, at most MAX_PAD_AXES
    int pos[MAX_PAD_AXES];         // position, -128 (left/up/released) .. 127
    bool d1[MAX_PAD_AXES];         // the library's digital flag: left / up
    bool d2[MAX_PAD_AXES];         // the library's digital flag: right / down
    int num_buttons;               // buttons reported, at most MAX_PAD_BUTTONS
    bool button[MAX_PAD_BUTTONS];  // held
};

// What the device says about itself, for choosing its layout.
struct JoystickReport {
    bool linux_interface;  // read through the Linux joystick interface (/dev/input/js*)
    const char *name;      // the device's name, or "" when unknown
    int num_buttons;       // buttons reported
};

// The layout for a setting of [joystick] layout ("auto", "handheld",
// "gamepad"; null means auto). Any other text is auto and sets *ignored.
// Auto takes the handheld's numbering for the handheld's own driver or a
// device named GP2X, a desktop pad's otherwise; a desktop pad with 13 or more
// buttons reports its triggers as buttons too. Called by init_joystick_layout
// and tests.
JoystickLayout choose_joystick_layout(const char *setting, const JoystickReport &report,
                                      bool *ignored);

// Whether a device's name is the handheld's own pad's (it holds "GP2X"),
// which is read with the handheld's numbering through joystick 0, never
// through SDL. Called by choose_joystick_layout and the SDL pads.
bool names_handheld_pad(const char *name);

// Button bits (Button order) that a pad state holds in a layout. Called by
// read_physical_buttons and tests.
uint32_t pad_buttons(JoystickLayout layout, const PadState &pad);

// Reads [joystick] layout from the settings, asks joystick 0 what it is and
// picks its layout; unless the setting asks for the handheld's numbering,
// starts SDL's pads with the mapping file beside the settings file. Prints a
// line for each pad SDL takes up, and one about joystick 0 when it is read:
// when SDL has no pad, or when it is the handheld's own. Called by startup
// after the joystick is installed.
void init_joystick_layout();

// Bit b set = Button b held (Button order of the input layer). Reads SDL's
// pads (taking up those plugged in since), and joystick 0 when SDL has none
// or it is the handheld's own pad, and the keyboard. Called by the input
// layer.
uint32_t read_physical_buttons();

// Whether either Alt key is held now. Called by the buttons and by
// full_screen_keys_down.
bool alt_held();

// Whether the key `scancode` is the screen's switch between the window and
// full screen, with Alt held as `alt` says: F11, or Enter or keypad Enter
// with Alt. The one test of that switch: the display switches on it, and
// the buttons and other_key_pressed leave its keys to it.
bool switches_screen(int scancode, bool alt);

// Whether any key of the keyboard went down since the last call or is down
// now, but the screen's own switch (F11, Alt+Enter) and Alt alone (the start
// of Alt+Enter or Alt+Tab): the "any key" of the attract mode, for keys that
// are no button too. Empties the keyboard buffer. Called by the hall page
// and the demos.
bool other_key_pressed();

// Replaces the real buttons by `mask` until scripting is switched off.
// Used by tests and the headless runner.
void set_scripted_buttons(uint32_t mask);

// Scripts one mask per read (up to 256); the last one stays held. Used by
// tests of screens that read the buttons several times.
void set_button_script(const uint32_t *masks, int count);

// Reads of the script not yet handed out. Used by tests.
int button_script_left();

// Returns to the real buttons.
void clear_scripted_buttons();

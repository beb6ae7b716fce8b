// Joystick 0 through its layout: which layout a device gets, and which of the
// handheld's buttons a pad state holds in each layout (the handheld's own
// numbering, a desktop pad with triggers as axes, one with triggers as buttons).
#include <gtest/gtest.h>

#include "platform/buttons.h"
#include "platform/input.h"

namespace {

// Turns a button into its bit in the mask that pad_buttons returns, so expected values can be
// joined with |.
uint32_t bit(Button b) { return uint32_t{1} << button_index(b); }

// A pad at rest: 8 axes centred, triggers (2 and 5) fully out, nothing pressed.
PadState resting_pad(int buttons) {
    // Value initialisation zeroes the whole state, which already means centred axes, no digital
    // flags and no pressed buttons.
    PadState pad{};
    pad.num_axes = 8;
    // A trigger rests at one end of its range. Left at 0 it would count as pulled half way, which
    // is not the resting state.
    pad.pos[2] = pad.pos[5] = -128;
    pad.num_buttons = buttons;
    return pad;
}

// One choice of layout. A null `setting` stands for a missing entry, which differs from an empty
// one: null means auto without complaint, while "" is reported as ignored. The report holds a
// flag, the device name and its button count.
struct LayoutCase {
    const char *what;
    const char *setting;
    JoystickReport report;
    JoystickLayout expected;
    bool ignored;
};

TEST(PadLayout, ChosenFromTheSettingOrWhatTheDeviceReports) {
    // A forced "handheld" wins over whatever the device reports. "gamepad" still looks at the
    // button count, so 13 buttons give LAYOUT_GAMEPAD_13. Under auto, a false flag or the
    // handheld's own device name selects the handheld, and the button count decides between the
    // two pad layouts. The setting is case-sensitive, so "Gamepad" counts as unknown.
    const LayoutCase cases[] = {
        {"auto: a desktop pad", "auto", {true, "Microsoft X-Box 360 pad", 11}, LAYOUT_GAMEPAD, false},
        {"no setting is auto", nullptr, {true, "Generic USB Joystick", 10}, LAYOUT_GAMEPAD, false},
        {"auto: triggers also as buttons", "auto", {true, "Wireless Controller", 13}, LAYOUT_GAMEPAD_13, false},
        {"auto: the handheld's own driver", "auto", {false, "", 11}, LAYOUT_HANDHELD, false},
        {"auto: the handheld seen through the interface", nullptr, {true, "gp2x buttons", 19}, LAYOUT_HANDHELD, false},
        {"handheld forced on a desktop pad", "handheld", {true, "Pad", 11}, LAYOUT_HANDHELD, false},
        {"gamepad forced on the handheld's driver", "gamepad", {false, "", 11}, LAYOUT_GAMEPAD, false},
        {"gamepad forced keeps the button count's column", "gamepad", {true, "Pad", 13}, LAYOUT_GAMEPAD_13, false},
        {"unknown text is reported and auto used", "Gamepad", {true, "Pad", 11}, LAYOUT_GAMEPAD, true},
        {"empty text is reported and auto used", "", {false, "", 11}, LAYOUT_HANDHELD, true},
    };
    for (const LayoutCase &c : cases) {
        // Starts as the opposite of the expected value, so the check passes only if the call
        // writes the flag in both the true and the false cases.
        bool ignored = !c.ignored;
        EXPECT_EQ(choose_joystick_layout(c.setting, c.report, &ignored), c.expected) << c.what;
        EXPECT_EQ(ignored, c.ignored) << c.what;
    }
}

// One control moved on a pad otherwise at rest. -1 marks an unused button or axis because 0 is a
// valid index for both.
struct PressCase {
    const char *what;
    JoystickLayout layout;
    int button;      // pressed button, or -1
    int axis;        // moved axis, or -1
    int pos;         // its position
    uint32_t held;   // expected Button bits
};

TEST(PadLayout, EachControlReachesItsHandheldButton) {
    // Sticks and hats act in both directions from the centre, while a trigger acts only towards
    // its pulled end. A stick at -48 is still ignored and one at -60 counts. A trigger at 0 is
    // half way and not yet held, and at 127 it is. The pad layouts swap buttons 2 and 3: button 2
    // is KEY_A with 11 buttons and KEY_Y with 13.
    const PressCase cases[] = {
        // A desktop pad with its triggers as axes: face buttons by position.
        {"south face: X (bottom)", LAYOUT_GAMEPAD, 0, -1, 0, bit(Button::KEY_X)},
        {"east face: B (right)", LAYOUT_GAMEPAD, 1, -1, 0, bit(Button::KEY_B)},
        {"west face: A (left)", LAYOUT_GAMEPAD, 2, -1, 0, bit(Button::KEY_A)},
        {"north face: Y (top)", LAYOUT_GAMEPAD, 3, -1, 0, bit(Button::KEY_Y)},
        {"left shoulder: L", LAYOUT_GAMEPAD, 4, -1, 0, bit(Button::SHO_L)},
        {"right shoulder: R", LAYOUT_GAMEPAD, 5, -1, 0, bit(Button::SHO_R)},
        {"back: SELECT", LAYOUT_GAMEPAD, 6, -1, 0, bit(Button::SELECT)},
        {"start: START", LAYOUT_GAMEPAD, 7, -1, 0, bit(Button::START)},
        {"guide: nothing", LAYOUT_GAMEPAD, 8, -1, 0, 0},
        {"stick click: nothing", LAYOUT_GAMEPAD, 10, -1, 0, 0},
        {"hat left", LAYOUT_GAMEPAD, -1, 6, -128, bit(Button::JOY_L)},
        {"hat right", LAYOUT_GAMEPAD, -1, 6, 127, bit(Button::JOY_R)},
        {"hat up", LAYOUT_GAMEPAD, -1, 7, -128, bit(Button::JOY_UP)},
        {"hat down", LAYOUT_GAMEPAD, -1, 7, 127, bit(Button::JOY_DN)},
        {"left stick left, past the dead zone", LAYOUT_GAMEPAD, -1, 0, -60, bit(Button::JOY_L)},
        {"left stick down, past the dead zone", LAYOUT_GAMEPAD, -1, 1, 60, bit(Button::JOY_DN)},
        {"left stick just inside the dead zone", LAYOUT_GAMEPAD, -1, 0, -48, 0},
        {"left trigger pulled: volume down", LAYOUT_GAMEPAD, -1, 2, 127, bit(Button::VOL_L)},
        {"right trigger pulled: volume up", LAYOUT_GAMEPAD, -1, 5, 127, bit(Button::VOL_R)},
        {"trigger half way: not yet", LAYOUT_GAMEPAD, -1, 5, 0, 0},
        {"right stick: nothing", LAYOUT_GAMEPAD, -1, 3, -128, 0},
        // The same roles on a pad that also reports its triggers as buttons.
        {"13: west face is button 3", LAYOUT_GAMEPAD_13, 3, -1, 0, bit(Button::KEY_A)},
        {"13: north face is button 2", LAYOUT_GAMEPAD_13, 2, -1, 0, bit(Button::KEY_Y)},
        {"13: trigger buttons", LAYOUT_GAMEPAD_13, 7, -1, 0, bit(Button::VOL_R)},
        {"13: back is button 8", LAYOUT_GAMEPAD_13, 8, -1, 0, bit(Button::SELECT)},
        {"13: start is button 9", LAYOUT_GAMEPAD_13, 9, -1, 0, bit(Button::START)},
        {"13: guide is button 10", LAYOUT_GAMEPAD_13, 10, -1, 0, 0},
        // The handheld's own numbering.
        {"handheld: button 5 is L", LAYOUT_HANDHELD, 5, -1, 0, bit(Button::SHO_L)},
        {"handheld: button 4 is R", LAYOUT_HANDHELD, 4, -1, 0, bit(Button::SHO_R)},
        {"handheld: button 3 is A", LAYOUT_HANDHELD, 3, -1, 0, bit(Button::KEY_A)},
        {"handheld: button 8 is volume down", LAYOUT_HANDHELD, 8, -1, 0, bit(Button::VOL_L)},
        {"handheld: button 10, the stick click, is unused", LAYOUT_HANDHELD, 10, -1, 0, 0},
        {"handheld: a hat is not its d-pad", LAYOUT_HANDHELD, -1, 6, -128, 0},
    };
    for (const PressCase &c : cases) {
        // The button count has to suit the layout, because buttons at or beyond num_buttons are
        // not read. With 11, button 10 is still within range, so the stick click cases test the
        // mapping and not the limit.
        PadState pad = resting_pad(c.layout == LAYOUT_GAMEPAD_13 ? 13 : 11);
        if (c.button >= 0) pad.button[c.button] = true;
        // Replaces the resting position of this axis, including the -128 of a trigger.
        if (c.axis >= 0) pad.pos[c.axis] = c.pos;
        // Compares the whole mask, so a control that also set a second button would fail its case.
        EXPECT_EQ(pad_buttons(c.layout, pad), c.held) << c.what;
    }
}

TEST(PadLayout, HandheldDpadReadsStickZerosDigitalFlags) {
    // The positions stay centred and just the digital flags are set below, so each layout shows
    // which of the two it reads.
    PadState pad = resting_pad(11);
    // d1 holds the left or up flag of an axis and d2 the right or down flag; index 0 is horizontal
    // and 1 is vertical.
    pad.d1[0] = true;  // left
    pad.d2[1] = true;  // down: a diagonal gives both
    EXPECT_EQ(pad_buttons(LAYOUT_HANDHELD, pad), bit(Button::JOY_L) | bit(Button::JOY_DN));
    // A desktop pad's d-pad goes by position and dead zone, not the library's flags.
    EXPECT_EQ(pad_buttons(LAYOUT_GAMEPAD, pad), 0u);
}

TEST(PadLayout, NothingIsReadPastWhatTheDeviceReports) {
    // Four buttons and two axes, so the valid indices are 0 to 3 and 0 to 1. All the values set
    // below lie outside them.
    PadState pad = resting_pad(4);
    pad.num_axes = 2;
    // Within range this would be START in LAYOUT_GAMEPAD and VOL_R in LAYOUT_GAMEPAD_13.
    pad.button[7] = true;   // beyond num_buttons
    pad.pos[6] = -128;      // beyond num_axes
    // Within range this would be a fully pulled right trigger, which LAYOUT_GAMEPAD reads as
    // VOL_R.
    pad.pos[5] = 127;
    for (JoystickLayout l : {LAYOUT_HANDHELD, LAYOUT_GAMEPAD, LAYOUT_GAMEPAD_13})
        EXPECT_EQ(pad_buttons(l, pad), 0u) << l;
}

// The resting triggers stand at -128, which on a stick or hat would be a full push to the left or
// up. No layout may take that for a held button.
TEST(PadLayout, AtRestNothingIsHeld) {
    for (JoystickLayout l : {LAYOUT_HANDHELD, LAYOUT_GAMEPAD, LAYOUT_GAMEPAD_13})
        EXPECT_EQ(pad_buttons(l, resting_pad(13)), 0u) << l;
}

} // namespace

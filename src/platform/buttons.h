// The handheld's fourteen physical buttons, read from joystick 0 and, on the
// desktop, from a fixed keyboard map; both sources are ORed so a gamepad works
// out of the box. Tests and the headless runner can script the buttons.
#pragma once

#include <cstdint>

// Bit b set = Button b held (Button order of the input layer). Polls the
// joystick and reads the keyboard. Called by the input layer.
uint32_t read_physical_buttons();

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

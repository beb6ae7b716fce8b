// The control setup screen: one physical button for each action in turn.
#pragma once

#include <cstdint>

extern uint32_t claimed_buttons;  // bit b: button b already took an action in this pass

// Takes `button` for the action at prompt `index`: the first prompt of a pass
// starts a fresh set; a button already taken is refused after half a second
// (-1), which also waits out a button still held from the last prompt.
// Returns the button otherwise. Called by control_setup_screen and tests.
int claim_button(int button, int index);

// Prompts for the thirteen actions over the pause menu's row `row`, rebuilds
// the control string from the buttons pressed and applies it. Called by the
// pause menu.
void control_setup_screen(int row);

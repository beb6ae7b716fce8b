// The control setup screen: the player presses, for each action in turn, the
// button that should carry it; the control string is rebuilt from the answers.
#include "ui/control_setup.h"

#include <cstdio>
#include <cstring>

#include "display/assets.h"
#include "display/pages.h"
#include "platform/buttons.h"
#include "platform/input.h"
#include "platform/pacing.h"
#include "state/game_state.h"

uint32_t claimed_buttons = 0;

namespace {

constexpr long SETTLE_US = 250000;      // lets the menu button come up first
constexpr long REFUSAL_US = 500000;     // a held button is refused this long
constexpr long WAIT_POLL_US = 1000;     // between two looks at the buttons
constexpr const char *UNASSIGNED = "..............";
// Each control character stands under its button's symbol in this legend,
// both indented by the same 36 columns.
constexpr int LEGEND_INDENT = 36;
constexpr const char *LEGEND = "                                    ^<>vLRYABX-+SS";
static_assert(sizeof("                                    ^<>vLRYABX-+SS") - 1 ==
              LEGEND_INDENT + NUM_BUTTONS);
static_assert(sizeof("..............") == CONTROL_STRING_SIZE);

// The red prompt bar over the menu row and the action's name.
void draw_prompt(int row, const char *action) {
    BITMAP *page = draw_page();
    const int top = 92 + 20 * row;
    rectfill(page, 80, top, 240, top + 16, makecol(255, 0, 0));
    rect(page, 79, top, 241, top + 16, makecol(0, 0, 0));
    rect(page, 78, top, 242, top + 16, makecol(255, 255, 255));
    textprintf_ex(page, large_font, 90, 132, makecol(0, 0, 40), -1, "Control: %s", action);
}

// Waits for any physical button; the window's close button still ends the
// program meanwhile.
int wait_for_button() {
    for (;;) {
        const int b = first_pressed_button();
        if (b >= 0) return b;
        check_close_request();
        screen_sleep_us(WAIT_POLL_US);
    }
}

// Waits until no button is held: the one that engaged the setup may still be
// down after the settling pause (a long press, or a release that arrives
// late, as under Wine), and would be taken for the first action. Called by
// control_setup_screen.
void wait_for_release() {
    while (read_physical_buttons() != 0) {
        check_close_request();
        screen_sleep_us(WAIT_POLL_US);
    }
}

} // namespace

int claim_button(int button, int index) {
    if (button < 0 || button >= NUM_BUTTONS) return -1;
    const uint32_t bit = uint32_t{1} << button;
    if (index == 0) {
        claimed_buttons = bit;
        return button;
    }
    if (claimed_buttons & bit) {
        screen_sleep_us(REFUSAL_US);
        return -1;
    }
    claimed_buttons |= bit;
    return button;
}

void control_setup_screen(int row) {
    screen_sleep_us(SETTLE_US);
    wait_for_release();
    clear_keybuf();
    // The pass is built aside, so a pass cut short (the window closed) leaves
    // the mapping in force as it was.
    char pass[CONTROL_STRING_SIZE];
    memcpy(pass, UNASSIGNED, sizeof pass);
    for (int i = 0; i < NUM_ACTIONS;) {
        const ActionDef &action = ACTION_TABLE[i];
        draw_prompt(row, action.name);
        flip_page();
        const int button = claim_button(wait_for_button(), i);
        if (button < 0) {
            puts("BUTTON ALREADY IN USE");
            continue;
        }
        printf("\n%s (%c) = %s\n", action.name, action.character, BUTTON_NAMES[button]);
        pass[button] = action.character;
        puts(LEGEND);
        printf("%*s%s\n", LEGEND_INDENT, "", pass);
        i++;
    }
    memcpy(control_string, pass, sizeof pass);
    apply_control_string(control_string);
}

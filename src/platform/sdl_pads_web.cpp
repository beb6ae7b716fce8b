// Pads in a browser: there is no SDL, and the Gamepad API gives every pad it
// knows in one standard layout already, the same positions SDL's game
// controller layer reports on the desktop. This file maps that layout onto
// the handheld's buttons as sdl_pads.cpp maps SDL's (face buttons by
// position, both triggers the two volume buttons: on the title, the way
// out), reading the pads through the library's browser joystick driver
// (web/allegro/web_joystick.c). The library's own joystick is then let go,
// so the same pad is not read a second time in the handheld's numbering.
#include "platform/sdl_pads.h"

#include <allegro.h>
#include <web_allegro.h>

#include <cstdio>
#include <cstring>

#include "platform/buttons.h"
#include "platform/input.h"

namespace {

constexpr int NONE = -1;               // a control the game leaves alone
constexpr int STANDARD_BUTTONS = 17;   // the standard layout's buttons
constexpr int STICK_DEAD_ZONE = 375;   // thousandths: 3/8 of the travel, as on the desktop

// A Button's index, short enough for the table's rows.
constexpr int btn(Button b) { return button_index(b); }

// The handheld button each standard button stands for, by the standard
// layout's numbering.
constexpr int BUTTON_TARGETS[STANDARD_BUTTONS] = {
    btn(Button::KEY_X),   // 0: bottom face (Xbox A, cross, Nintendo B): X
    btn(Button::KEY_B),   // 1: right face (Xbox B, circle, Nintendo A): B
    btn(Button::KEY_A),   // 2: left face (Xbox X, square, Nintendo Y): A
    btn(Button::KEY_Y),   // 3: top face (Xbox Y, triangle, Nintendo X): Y
    btn(Button::SHO_L),   // 4: left shoulder: L
    btn(Button::SHO_R),   // 5: right shoulder: R
    btn(Button::VOL_L),   // 6: left trigger: volume down
    btn(Button::VOL_R),   // 7: right trigger: volume up
    btn(Button::SELECT),  // 8: back, select, share: SELECT
    btn(Button::START),   // 9: start, options: START
    NONE,                 // 10: left stick click: unused
    NONE,                 // 11: right stick click: unused
    btn(Button::JOY_UP),  // 12: d-pad up
    btn(Button::JOY_DN),  // 13: d-pad down
    btn(Button::JOY_L),   // 14: d-pad left
    btn(Button::JOY_R),   // 15: d-pad right
    NONE,                 // 16: guide, home: left to the browser
};

// One half of the left stick and the d-pad direction it stands for.
struct StickHalf {
    int axis;       // 0 across, 1 up and down
    int direction;  // -1 left or up, +1 right or down
    int target;     // Button index
};

constexpr StickHalf STICK_HALVES[] = {
    {0, -1, btn(Button::JOY_L)},   // left stick left: d-pad left
    {0, +1, btn(Button::JOY_R)},   // left stick right: d-pad right
    {1, -1, btn(Button::JOY_UP)},  // left stick up: d-pad up
    {1, +1, btn(Button::JOY_DN)},  // left stick down: d-pad down
};

bool started = false;
char names[MAX_SDL_PADS][PAD_NAME_SIZE];  // "" for a slot with no pad

// The Button bits one pad's reading holds.
uint32_t held_by(int bits, const int *axes) {
    uint32_t held = 0;
    for (int b = 0; b < STANDARD_BUTTONS; b++)
        if ((bits >> b) & 1 && BUTTON_TARGETS[b] != NONE) held |= uint32_t{1} << BUTTON_TARGETS[b];
    for (const StickHalf &half : STICK_HALVES)
        if (axes[half.axis] * half.direction > STICK_DEAD_ZONE) held |= uint32_t{1} << half.target;
    return held;
}

} // namespace

// The browser's pads need nothing started; the library's joystick is let
// go (the pads are read here, by position). Prints nothing until a pad comes:
// a browser shows a pad only after its first button press. Called by
// init_joystick_layout.
bool start_sdl_pads(const char *) {
    if (num_joysticks > 0) remove_joystick();
    memset(names, 0, sizeof names);
    started = true;
    return true;
}

uint32_t read_sdl_pads() {
    if (!started) return 0;
    uint32_t held = 0;
    for (int slot = 0; slot < MAX_SDL_PADS; slot++) {
        int axes[WEB_PAD_AXES] = {0, 0, 0, 0};
        char name[PAD_NAME_SIZE];
        const int bits = web_allegro_read_pad(slot, axes, name, sizeof name);
        if (bits < 0) {
            if (names[slot][0]) printf("pad: %s gone\n", names[slot]);
            names[slot][0] = '\0';
            continue;
        }
        if (!names[slot][0]) {
            snprintf(names[slot], PAD_NAME_SIZE, "%s", name[0] ? name : "unnamed pad");
            printf("pad: %s (game controller)\n", names[slot]);
        }
        held |= held_by(bits, axes);
    }
    return held;
}

int sdl_pads_open() {
    int open = 0;
    for (const char *name : names)
        if (name[0]) open++;
    return open;
}

void stop_sdl_pads() { started = false; }

// The browser keeps no mapping file: the Gamepad API lays out the pads.
void pad_mapping_file_beside(const char *, char *path, int size) {
    if (size > 0) path[0] = '\0';
}

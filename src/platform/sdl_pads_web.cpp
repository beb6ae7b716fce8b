// Pads in a browser: there is no SDL. The Gamepad API already gives every
// pad in one standard layout, read through the library's joystick
// (web/allegro/web_joystick.c), so the game controller layer has no pad of
// its own here and the game reads Allegro's joystick.
#include "platform/sdl_pads.h"

#include <cstdio>

// No SDL to start: false, said in one line, as when SDL cannot start.
bool start_sdl_pads(const char *) {
    puts("pads: the browser's Gamepad API, through the joystick");
    return false;
}

// No game controllers of SDL's: no buttons from here.
uint32_t read_sdl_pads() { return 0; }

int sdl_pads_open() { return 0; }

void stop_sdl_pads() {}

void pad_mapping_file_beside(const char *, char *path, int size) {
    if (size > 0) path[0] = '\0';
}

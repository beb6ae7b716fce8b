// Pads without SDL: the handheld build links no SDL, and reads its own pad,
// like any pad plugged into it, through Allegro's Linux joystick driver alone.
#include "platform/sdl_pads.h"

// No game controller layer to start: false, saying nothing (there is nothing
// wrong to report), and Allegro's joystick goes on alone. Called by
// init_joystick_layout.
bool start_sdl_pads(const char *) { return false; }

// No game controllers, so no buttons held through them. Called by
// read_physical_buttons once per read.
uint32_t read_sdl_pads() { return 0; }

// No game controllers open, so Allegro's joystick 0 is always read. Called
// by read_physical_buttons and init_joystick_layout.
int sdl_pads_open() { return 0; }

// Nothing was started, so nothing stops.
void stop_sdl_pads() {}

// No mapping file is read without SDL: `path` is left empty. Called by
// init_joystick_layout.
void pad_mapping_file_beside(const char *, char *path, int size) {
    if (size > 0) path[0] = '\0';
}

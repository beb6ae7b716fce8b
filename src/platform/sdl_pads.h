// Pads through SDL2's game controller layer, on the desktop and on a
// handheld's console alike. SDL knows hundreds of pads by their bus, vendor,
// product and version (today's handhelds' built-in pads among them, as event
// devices with a numbering of their own) and reports every one of them in
// one standard layout (face buttons by position, shoulders, triggers, d-pad,
// sticks, back and start), whatever the order its driver numbers them in;
// this file maps that layout onto the handheld's fourteen buttons, and takes
// up pads plugged in later. SDL is started without its video (Allegro keeps
// the window or the screen, the keyboard and the handheld's own pad) and
// without its signal handlers; the console's SDL has no video to start.
#pragma once

#include <cstdint>

constexpr int MAX_SDL_PADS = 4;       // game controllers held open at once; all are read
constexpr int PAD_NAME_SIZE = 64;     // room for a pad's name in the lines printed
constexpr const char *PAD_MAPPING_FILE = "gamecontrollerdb.txt";  // the player's own mappings

// Starts SDL's game controller layer, adds the mappings of `mapping_file`
// (SDL's text format, one pad a line; null or a missing file adds none) to
// the ones SDL knows and to those of SDL_GAMECONTROLLERCONFIG, takes up the
// pads plugged in now and prints a line for each. Returns false, having said
// why, when SDL cannot start; the game then goes on with Allegro's joystick.
// Called by init_joystick_layout, and by tests.
bool start_sdl_pads(const char *mapping_file);

// Takes up the pads plugged in and lets go of those pulled out since the
// last call (SDL's device events), then returns the Button bits (Button order
// of the input layer) that the open pads hold; 0 while SDL is not started.
// Allocates nothing but when a pad comes. Called by read_physical_buttons
// once per read.
uint32_t read_sdl_pads();

// Game controllers open now. When there is one, Allegro's joystick, very
// likely the same pad through the older interface, is not read. Called by
// read_physical_buttons, init_joystick_layout and tests.
int sdl_pads_open();

// Closes the pads and stops SDL. Installed with atexit by start_sdl_pads;
// tests call it to start again with other mappings.
void stop_sdl_pads();

// The mapping file beside a settings file: the settings file's folder and
// PAD_MAPPING_FILE, written into `path` (`size` bytes; "" when it does not
// fit). Called by init_joystick_layout and tests.
void pad_mapping_file_beside(const char *settings_path, char *path, int size);

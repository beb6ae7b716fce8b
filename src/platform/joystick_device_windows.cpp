// Joystick 0 on Windows: the library's DirectInput and WinMM drivers give no
// name of the device and no Linux interface, so every pad read there is
// numbered as the handheld's unless the settings ask for the gamepad layout
// (SDL's pads, read by their make, are the usual way in).
#include "platform/joystick_device.h"

// No name to ask for: "". Called once by init_joystick_layout.
void read_joystick_name(char *name, int) { name[0] = '\0'; }

// Never the Linux interface. Called once by init_joystick_layout.
bool joystick_on_linux_interface() { return false; }

// What the system says of joystick 0 beside the library's own report: its
// name and the interface it is read through. Linux's joystick interface
// answers both (joystick_device.cpp, the desktop's and the handheld's);
// Windows' drivers have neither (joystick_device_windows.cpp).
#pragma once

// Copies into name[size] the name joystick 0 gives through the Linux joystick
// interface, asked of the device the library opened (its settings'
// joystick_device, else js0), or "" when it cannot be asked. Called once by
// init_joystick_layout.
void read_joystick_name(char *name, int size);

// Whether the library reads joystick 0 through the Linux joystick interface,
// whose numbering a desktop pad's is. Called once by init_joystick_layout.
bool joystick_on_linux_interface();

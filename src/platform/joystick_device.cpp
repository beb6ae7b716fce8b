// Joystick 0 as Linux's joystick interface tells of it.
#include "platform/joystick_device.h"

#include <cctype>

#include <allegro.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

// The joystick interface's name request, spelled out: its own header pulls in
// the kernel's key names, which clash with the library's KEY_ names.
#define SKARVELIN_JSIOCGNAME(len) _IOC(_IOC_READ, 'j', 0x13, len)

void read_joystick_name(char *name, int size) {
    name[0] = '\0';
    const char *path = get_config_string("joystick", "joystick_device_0", nullptr);
    if (!path) path = get_config_string("joystick", "joystick_device", nullptr);
    const char *const tries[] = {path, "/dev/input/js0", "/dev/js0"};
    for (const char *p : tries) {
        if (!p) continue;
        const int fd = open(p, O_RDONLY | O_NONBLOCK);
        if (fd < 0) continue;
        const int got = ioctl(fd, SKARVELIN_JSIOCGNAME(size - 1), name);
        close(fd);
        if (got < 0) name[0] = '\0';
        name[size - 1] = '\0';
        // Names are printed; keep them to plain characters.
        for (char *c = name; *c; c++)
            if (!isprint(static_cast<unsigned char>(*c))) *c = '?';
        return;
    }
}

bool joystick_on_linux_interface() {
    return joystick_driver && joystick_driver->id == JOY_TYPE_LINUX_ANALOGUE;
}

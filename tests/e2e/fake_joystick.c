/* A joystick for the end-to-end tests, preloaded into the game
 * (LD_PRELOAD=fake_joystick.so): opening /dev/input/js0 opens the FIFO named
 * by FAKE_JOYSTICK_FIFO instead, and the Linux joystick interface's ioctls on
 * it answer as a pad would. The test writes struct js_event records (8 bytes:
 * time, value, type, number) into the FIFO; the game reads them with plain
 * read() and select(), exactly as it reads a real device.
 *
 * FAKE_JOYSTICK_NAME    the name JSIOCGNAME reports (default "Fake Gamepad")
 * FAKE_JOYSTICK_AXES    the axis count JSIOCGAXES reports (default 8)
 * FAKE_JOYSTICK_BUTTONS the button count JSIOCGBUTTONS reports (default 11)
 * Every other path and descriptor goes to the C library untouched. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "preload_open.h"

#define FAKE_DEVICE "/dev/input/js0"
#define MAX_FAKE_FDS 8 /* descriptors of the fake device open at once */

static int fake_fds[MAX_FAKE_FDS] = {-1, -1, -1, -1, -1, -1, -1, -1}; /* open fakes */

/* Whether fd is one of the fake device's descriptors. */
static int is_fake(int fd) {
    for (int i = 0; i < MAX_FAKE_FDS; i++)
        if (fd >= 0 && fake_fds[i] == fd) return 1;
    return 0;
}

/* Remembers (or, with keep 0, forgets) a descriptor of the fake device. */
static void note_fake(int fd, int keep) {
    for (int i = 0; i < MAX_FAKE_FDS; i++) {
        if (keep && fake_fds[i] == -1) { fake_fds[i] = fd; return; }
        if (!keep && fake_fds[i] == fd) { fake_fds[i] = -1; return; }
    }
}

/* An integer from the environment, or fallback. */
static int env_int(const char *name, int fallback) {
    const char *v = getenv(name);
    return v && *v ? atoi(v) : fallback;
}

/* Opens the FIFO in place of the joystick device, or the path itself (for
 * open and open64, preload_open.h). */
static int open_maybe_fake(const char *name, const char *path, int flags, mode_t mode) {
    const char *fifo = getenv("FAKE_JOYSTICK_FIFO");
    if (path && fifo && strcmp(path, FAKE_DEVICE) == 0) {
        int fd = real_open(name, fifo, O_RDONLY | O_NONBLOCK, 0);
        if (fd >= 0) note_fake(fd, 1);
        return fd;
    }
    return real_open(name, path, flags, mode);
}

/* close, which forgets a fake descriptor before the C library closes it. */
int close(int fd) {
    int (*fn)(int) = (int (*)(int))dlsym(RTLD_NEXT, "close");
    if (is_fake(fd)) note_fake(fd, 0);
    return fn(fd);
}

/* ioctl: the joystick interface's requests on a fake descriptor answered
 * as a pad would, every other passed to the C library. */
int ioctl(int fd, unsigned long request, ...) {
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    if (!is_fake(fd)) {
        int (*fn)(int, unsigned long, ...) =
            (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
        return fn(fd, request, arg);
    }
    if (request == JSIOCGVERSION) {
        *(unsigned int *)arg = JS_VERSION;
        return 0;
    }
    if (request == JSIOCGAXES) {
        *(unsigned char *)arg = (unsigned char)env_int("FAKE_JOYSTICK_AXES", 8);
        return 0;
    }
    if (request == JSIOCGBUTTONS) {
        *(unsigned char *)arg = (unsigned char)env_int("FAKE_JOYSTICK_BUTTONS", 11);
        return 0;
    }
    if (_IOC_TYPE(request) == 'j' && _IOC_NR(request) == _IOC_NR(JSIOCGNAME(0))) {
        const char *name = getenv("FAKE_JOYSTICK_NAME");
        if (!name) name = "Fake Gamepad";
        size_t room = _IOC_SIZE(request);
        if (room == 0) return 0;
        strncpy((char *)arg, name, room - 1);
        ((char *)arg)[room - 1] = '\0';
        return (int)strlen((char *)arg);
    }
    errno = EINVAL;
    return -1;
}

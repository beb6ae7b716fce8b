/* A pad for the end-to-end tests as the kernel presents one, through both of
 * its interfaces at once, preloaded into the game
 * (LD_PRELOAD=fake_kernel_pad.so):
 *
 * - its event device: the FIFO FAKE_PAD_DIR/event, which the test names to
 *   SDL with SDL_JOYSTICK_DEVICE (SDL's own way to be shown a device); SDL
 *   opens it, asks it what it is with the event interface's ioctls
 *   (EVIOCGID, EVIOCGNAME, EVIOCGBIT, EVIOCGABS ...) answered here, builds
 *   the pad's id from its bus, vendor, product and version, looks the id up
 *   in its database and reads struct input_event records from it;
 * - its joystick device: opening /dev/input/js0 opens the FIFO
 *   FAKE_PAD_DIR/js0, whose joystick ioctls are answered here; Allegro reads
 *   struct js_event records from it.
 *
 * FAKE_PAD_PROFILE names the pad (kernel_pad.h). kernel_pad_feed writes each
 * of the test's presses into both FIFOs, as the kernel would. Every other
 * path and descriptor goes to the C library untouched. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/input.h>
#include <linux/joystick.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "kernel_pad.h"
#include "preload_open.h"

#define JS_DEVICE "/dev/input/js0"
#define MAX_FAKE_FDS 16 /* descriptors of the fake devices open at once */

enum { NOT_FAKE, FAKE_EVENT, FAKE_JS };

static int fake_fds[MAX_FAKE_FDS];   /* open descriptors of the fakes */
static int fake_kinds[MAX_FAKE_FDS]; /* FAKE_EVENT or FAKE_JS, NOT_FAKE when free */

/* Which fake a descriptor is, or NOT_FAKE. */
static int fake_kind(int fd) {
    for (int i = 0; i < MAX_FAKE_FDS; i++)
        if (fake_kinds[i] != NOT_FAKE && fake_fds[i] == fd) return fake_kinds[i];
    return NOT_FAKE;
}

/* Remembers a descriptor of a fake (kind NOT_FAKE forgets it). */
static void note_fake(int fd, int kind) {
    for (int i = 0; i < MAX_FAKE_FDS; i++) {
        if (kind != NOT_FAKE && fake_kinds[i] == NOT_FAKE) {
            fake_fds[i] = fd;
            fake_kinds[i] = kind;
            return;
        }
        if (kind == NOT_FAKE && fake_kinds[i] != NOT_FAKE && fake_fds[i] == fd) {
            fake_kinds[i] = NOT_FAKE;
            return;
        }
    }
}

/* The pad of FAKE_PAD_PROFILE, or NULL. */
static const struct kernel_pad *pad(void) { return kernel_pad_named(getenv("FAKE_PAD_PROFILE")); }

/* FAKE_PAD_DIR/leaf into buf; false without FAKE_PAD_DIR. */
static int fifo_path(const char *leaf, char *buf, size_t size) {
    const char *dir = getenv("FAKE_PAD_DIR");
    if (!dir || !pad()) return 0;
    snprintf(buf, size, "%s/%s", dir, leaf);
    return 1;
}

/* Opens a fake's FIFO in place of its device (never blocking, and never
 * writable: the game only reads), or the path itself (for open and
 * open64, preload_open.h). */
static int open_maybe_fake(const char *name, const char *path, int flags, mode_t mode) {
    char event[PATH_MAX], js[PATH_MAX];
    if (path && fifo_path("event", event, sizeof event) && fifo_path("js0", js, sizeof js)) {
        const int kind = strcmp(path, event) == 0 ? FAKE_EVENT : strcmp(path, JS_DEVICE) == 0 ? FAKE_JS : NOT_FAKE;
        if (kind != NOT_FAKE) {
            const int fd = real_open(name, kind == FAKE_JS ? js : event, O_RDONLY | O_NONBLOCK | (flags & O_CLOEXEC), 0);
            if (fd >= 0) note_fake(fd, kind);
            return fd;
        }
    }
    return real_open(name, path, flags, mode);
}

/* close, which forgets a fake descriptor before the C library closes it. */
int close(int fd) {
    int (*fn)(int) = (int (*)(int))dlsym(RTLD_NEXT, "close");
    if (fake_kind(fd) != NOT_FAKE) note_fake(fd, NOT_FAKE);
    return fn(fd);
}

/* Sets bit n of a bit array of `room` bytes. */
static void set_bit(unsigned char *bits, size_t room, int n) {
    if (n >= 0 && (size_t)(n / 8) < room) bits[n / 8] |= (unsigned char)(1u << (n % 8));
}

/* Copies a name into an ioctl's buffer of `room` bytes; returns its length. */
static int put_name(void *arg, size_t room, const char *name) {
    if (room == 0) return 0;
    strncpy((char *)arg, name, room - 1);
    ((char *)arg)[room - 1] = '\0';
    return (int)strlen((char *)arg) + 1;
}

/* The event interface's requests, answered from the pad's table. */
static int event_ioctl(const struct kernel_pad *p, unsigned long request, void *arg) {
    const size_t room = _IOC_SIZE(request);
    if (_IOC_TYPE(request) != 'E') { errno = EINVAL; return -1; }
    const unsigned nr = _IOC_NR(request);
    if (request == EVIOCGVERSION) { *(int *)arg = EV_VERSION; return 0; }
    if (request == EVIOCGID) {
        struct input_id *id = (struct input_id *)arg;
        id->bustype = p->bus;
        id->vendor = p->vendor;
        id->product = p->product;
        id->version = p->version;
        return 0;
    }
    if (nr == _IOC_NR(EVIOCGNAME(0)) && _IOC_DIR(request) == _IOC_READ) return put_name(arg, room, p->name);
    if ((nr == _IOC_NR(EVIOCGPHYS(0)) || nr == _IOC_NR(EVIOCGUNIQ(0))) && _IOC_DIR(request) == _IOC_READ) {
        errno = ENOENT;
        return -1;
    }
    if (nr >= 0x20 && nr < 0x20 + EV_CNT && _IOC_DIR(request) == _IOC_READ) {  /* EVIOCGBIT */
        unsigned char *bits = (unsigned char *)arg;
        memset(bits, 0, room);
        const int type = (int)nr - 0x20;
        if (type == 0) {
            set_bit(bits, room, EV_SYN);
            set_bit(bits, room, EV_KEY);
            set_bit(bits, room, EV_ABS);
        } else if (type == EV_KEY) {
            for (int i = 0; i < p->num_keys; i++) set_bit(bits, room, p->keys[i]);
        } else if (type == EV_ABS) {
            for (int i = 0; i < p->num_abs; i++) set_bit(bits, room, p->abs[i].code);
        }
        return (int)room;
    }
    if (nr >= 0x40 && nr < 0x40 + ABS_CNT && _IOC_DIR(request) == _IOC_READ) {  /* EVIOCGABS */
        const int a = kernel_pad_axis(p, (int)nr - 0x40);
        if (a < 0) { errno = EINVAL; return -1; }
        struct input_absinfo *info = (struct input_absinfo *)arg;
        memset(info, 0, sizeof *info);
        info->value = p->abs[a].rest;
        info->minimum = p->abs[a].min;
        info->maximum = p->abs[a].max;
        return 0;
    }
    if (_IOC_DIR(request) == _IOC_READ &&
        (nr == _IOC_NR(EVIOCGKEY(0)) || nr == _IOC_NR(EVIOCGPROP(0)) || nr == _IOC_NR(EVIOCGLED(0)) ||
         nr == _IOC_NR(EVIOCGSND(0)) || nr == _IOC_NR(EVIOCGSW(0)))) {
        memset(arg, 0, room);  /* nothing held, no properties */
        return (int)room;
    }
    errno = EINVAL;
    return -1;
}

/* The joystick interface's requests, answered from the pad's table. */
static int js_ioctl(const struct kernel_pad *p, unsigned long request, void *arg) {
    if (request == JSIOCGVERSION) { *(unsigned int *)arg = JS_VERSION; return 0; }
    if (request == JSIOCGAXES) { *(unsigned char *)arg = (unsigned char)p->num_abs; return 0; }
    if (request == JSIOCGBUTTONS) { *(unsigned char *)arg = (unsigned char)p->num_keys; return 0; }
    if (_IOC_TYPE(request) == 'j' && _IOC_NR(request) == _IOC_NR(JSIOCGNAME(0)))
        return put_name(arg, _IOC_SIZE(request), p->name) - 1;
    errno = EINVAL;
    return -1;
}

/* ioctl: requests on a fake descriptor answered from the pad's table by
 * its interface, every other passed to the C library. */
int ioctl(int fd, unsigned long request, ...) {
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    const int kind = fake_kind(fd);
    if (kind == NOT_FAKE || !pad()) {
        int (*fn)(int, unsigned long, ...) =
            (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
        return fn(fd, request, arg);
    }
    return kind == FAKE_EVENT ? event_ioctl(pad(), request, arg) : js_ioctl(pad(), request, arg);
}

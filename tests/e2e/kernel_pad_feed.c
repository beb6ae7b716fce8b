/* The test's hands on a pad faked by fake_kernel_pad.so: writes one change
 * of a key or an axis into both of the pad's FIFOs, as the kernel reports it
 * through each interface (a struct input_event and a report on the event
 * device; a struct js_event, numbered and scaled as the joystick interface
 * does, on the joystick device).
 *
 *   kernel_pad_feed PROFILE DIR key CODE VALUE   a key down (1) or up (0)
 *   kernel_pad_feed PROFILE DIR abs CODE VALUE   an axis at VALUE (its own range)
 *   kernel_pad_feed PROFILE DIR rest             every axis at rest, as the
 *                                                joystick interface reports
 *                                                them first
 * CODE as <linux/input-event-codes.h> numbers it (0x13b: BTN_START). */
#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <linux/joystick.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "kernel_pad.h"

/* Writes `size` bytes into DIR/leaf, which a reader holds open. */
static int put(const char *dir, const char *leaf, const void *data, size_t size) {
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", dir, leaf);
    const int fd = open(path, O_WRONLY | O_NONBLOCK);
    if (fd < 0) {
        fprintf(stderr, "kernel_pad_feed: %s: %s\n", path, strerror(errno));
        return 0;
    }
    const ssize_t n = write(fd, data, size);
    close(fd);
    return n == (ssize_t)size;
}

/* One change on the event device, then the report that ends it. */
static int put_event(const char *dir, int type, int code, int value) {
    struct input_event e[2];
    memset(e, 0, sizeof e);
    e[0].type = (unsigned short)type;
    e[0].code = (unsigned short)code;
    e[0].value = value;
    e[1].type = EV_SYN;
    e[1].code = SYN_REPORT;
    return put(dir, "event", e, sizeof e);
}

/* One change on the joystick device. */
static int put_js(const char *dir, int type, int number, int value) {
    struct js_event e;
    memset(&e, 0, sizeof e);
    e.type = (unsigned char)type;
    e.number = (unsigned char)number;
    e.value = (short)value;
    return put(dir, "js0", &e, sizeof e);
}

int main(int argc, char **argv) {
    const struct kernel_pad *pad = argc >= 4 ? kernel_pad_named(argv[1]) : NULL;
    if (!pad) {
        fprintf(stderr, "usage: kernel_pad_feed PROFILE DIR key|abs CODE VALUE | rest\n");
        return 2;
    }
    const char *dir = argv[2];
    if (strcmp(argv[3], "rest") == 0) {
        for (int i = 0; i < pad->num_abs; i++)
            if (!put_js(dir, JS_EVENT_AXIS, i, kernel_pad_js_value(&pad->abs[i], pad->abs[i].rest))) return 1;
        return 0;
    }
    if (argc != 6) return 2;
    const int code = (int)strtol(argv[4], NULL, 0);
    const int value = (int)strtol(argv[5], NULL, 0);
    if (strcmp(argv[3], "key") == 0) {
        const int number = kernel_pad_js_button(pad, code);
        if (number < 0) { fprintf(stderr, "kernel_pad_feed: %s has no key %#x\n", pad->profile, code); return 2; }
        return put_event(dir, EV_KEY, code, value) && put_js(dir, JS_EVENT_BUTTON, number, value) ? 0 : 1;
    }
    if (strcmp(argv[3], "abs") == 0) {
        const int a = kernel_pad_axis(pad, code);
        if (a < 0) { fprintf(stderr, "kernel_pad_feed: %s has no axis %#x\n", pad->profile, code); return 2; }
        return put_event(dir, EV_ABS, code, value) &&
                       put_js(dir, JS_EVENT_AXIS, a, kernel_pad_js_value(&pad->abs[a], value))
                   ? 0
                   : 1;
    }
    return 2;
}

/* Shows a joystick as the Linux joystick interface presents it to a game,
 * for tests that check what a pad looks like inside a test machine.
 *
 *   js_read [-d DEVICE] [-t MS] [-n COUNT]
 *
 * Prints, one per line: "name: NAME", "axes: N", "buttons: N",
 * "axmap: CODE..." and "btnmap: CODE..." (the input event codes behind each
 * axis and button number, in hex, from JSIOCGAXMAP and JSIOCGBTNMAP), then
 * one line per event read: "button N VALUE" or "axis N VALUE", with " init"
 * after the ones the interface sends for the state at opening. It stops after
 * COUNT events that are not init ones, or after MS milliseconds (default
 * 2000), whichever comes first. The device defaults to /dev/input/js0. */
#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <linux/joystick.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

/* Milliseconds on the monotonic clock. */
static long now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

/* Prints the device's description, then its events until the limits. */
int main(int argc, char **argv) {
    const char *device = "/dev/input/js0";
    long timeout = 2000, count = -1, seen = 0, deadline;
    char name[128] = "";
    unsigned char axes = 0, buttons = 0;
    __u8 axmap[ABS_CNT];
    __u16 btnmap[KEY_MAX - BTN_MISC + 1];
    int opt, fd;

    while ((opt = getopt(argc, argv, "d:t:n:")) != -1) {
        switch (opt) {
        case 'd': device = optarg; break;
        case 't': timeout = atol(optarg); break;
        case 'n': count = atol(optarg); break;
        default:
            fprintf(stderr, "usage: js_read [-d DEVICE] [-t MS] [-n COUNT]\n");
            return 2;
        }
    }
    fd = open(device, O_RDONLY);
    if (fd < 0) {
        fprintf(stderr, "js_read: %s: %s\n", device, strerror(errno));
        return 1;
    }
    if (ioctl(fd, JSIOCGNAME(sizeof name), name) < 0 || ioctl(fd, JSIOCGAXES, &axes) < 0 ||
        ioctl(fd, JSIOCGBUTTONS, &buttons) < 0 || ioctl(fd, JSIOCGAXMAP, axmap) < 0 ||
        ioctl(fd, JSIOCGBTNMAP, btnmap) < 0) {
        fprintf(stderr, "js_read: %s: not a joystick: %s\n", device, strerror(errno));
        return 1;
    }
    printf("name: %s\naxes: %d\nbuttons: %d\naxmap:", name, axes, buttons);
    for (int i = 0; i < axes; i++) printf(" 0x%02x", axmap[i]);
    printf("\nbtnmap:");
    for (int i = 0; i < buttons; i++) printf(" 0x%03x", btnmap[i]);
    printf("\n");
    fflush(stdout);

    deadline = now_ms() + timeout;
    while (count < 0 || seen < count) {
        struct pollfd p = {fd, POLLIN, 0};
        struct js_event ev;
        long left = deadline - now_ms();
        if (left <= 0 || poll(&p, 1, (int)left) <= 0) break;
        if (read(fd, &ev, sizeof ev) != (ssize_t)sizeof ev) break;
        printf("%s %d %d%s\n", (ev.type & ~JS_EVENT_INIT) == JS_EVENT_BUTTON ? "button" : "axis",
               ev.number, ev.value, ev.type & JS_EVENT_INIT ? " init" : "");
        fflush(stdout);
        if (!(ev.type & JS_EVENT_INIT)) seen++;
    }
    close(fd);
    return 0;
}

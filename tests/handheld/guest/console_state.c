/* Says what state a console is in, so a test can tell whether a program that
 * took it over for graphics gave it back: the display mode (text or graphics)
 * and the keyboard mode (a console left in raw mode types nothing).
 *
 *   console_state [TTY]
 *
 * One line on standard output: "display=text|graphics keyboard=MODE", MODE
 * one of raw, xlate, mediumraw, unicode, off or the number; status 1 when the
 * console cannot be asked. TTY defaults to /dev/tty1. */
#include <fcntl.h>
#include <linux/kd.h>
#include <stdio.h>
#include <string.h>
#include <errno.h>
#include <sys/ioctl.h>
#include <unistd.h>

/* The name of a keyboard mode from KDGKBMODE. */
static const char *keyboard_mode_name(int mode, char *buf, size_t size) {
    switch (mode) {
    case K_RAW: return "raw";
    case K_XLATE: return "xlate";
    case K_MEDIUMRAW: return "mediumraw";
    case K_UNICODE: return "unicode";
#ifdef K_OFF
    case K_OFF: return "off";
#endif
    default: snprintf(buf, size, "%d", mode); return buf;
    }
}

int main(int argc, char **argv) {
    const char *tty = argc > 1 ? argv[1] : "/dev/tty1";
    const int fd = open(tty, O_RDONLY | O_NOCTTY);
    if (fd < 0) {
        fprintf(stderr, "console_state: %s: %s\n", tty, strerror(errno));
        return 1;
    }
    int display = 0, keyboard = 0;
    if (ioctl(fd, KDGETMODE, &display) != 0 || ioctl(fd, KDGKBMODE, &keyboard) != 0) {
        fprintf(stderr, "console_state: %s: %s\n", tty, strerror(errno));
        close(fd);
        return 1;
    }
    close(fd);
    char buf[16];
    printf("display=%s keyboard=%s\n", display == KD_TEXT ? "text" : "graphics",
           keyboard_mode_name(keyboard, buf, sizeof buf));
    return 0;
}

/* A pad made through uinput inside a test machine, driven by a script, so a
 * test can play the game with the buttons of the handheld, or of any pad.
 *
 *   uinput_pad [-n NAME] [-b BUTTONS] [-k CODES] [-a AXES] [-i ID] [-v] [SCRIPT]
 *
 * By default the pad is the handheld's own: named "GP2X pad (uinput)" (the
 * game takes the handheld's button layout for a joystick whose name holds
 * "GP2X"), its d-pad the axes ABS_X and ABS_Y (-1..1), which the joystick
 * interface gives as axes 0 and 1, and buttons BTN_TRIGGER_HAPPY1 upwards
 * (-b, 11 by default), which it numbers 0, 1, ... in that order: the
 * joystick interface numbers the codes from BTN_JOYSTICK up, and the pad has
 * no lower ones. Any other pad is made with
 *   -k CODES   its button codes, comma-separated (0x130,0x131,...), in place of -b's
 *   -a AXES    its axes as CODE:MIN:MAX, comma-separated, in place of ABS_X and ABS_Y
 *   -i ID      BUS:VENDOR:PRODUCT:VERSION in hex (default 0006:1234:0002:0001)
 * Buttons and axes are named in the script by their place in these lists.
 *
 * Once the kernel has made the pad, one line goes to standard output:
 * "uinput_pad: ready inputN jsM eventK" (the nodes joydev and evdev gave it;
 * "no-js" without joydev). Then the script (a file, or standard input) is
 * followed line by line:
 *   press N | release N     button N (0-based) down or up
 *   tap N MS                press, hold MS milliseconds, release
 *   dpad DIR                left, right, up, down, up-left, ..., or centre, on
 *                           axes 0 and 1 (their MIN, middle or MAX)
 *   axis N VALUE            axis N (0-based) to VALUE
 *   unplug                  the pad taken away, as a pad pulled out
 *   plug                    the same pad made again (another "ready" line)
 *   wait MS                 do nothing for MS milliseconds
 *   hold                    keep the pad until the program is killed
 * Blank lines and lines starting with # are skipped. At the end of the
 * script (or on SIGTERM or SIGINT) the pad is taken away and the program
 * ends with status 0; a line it does not understand ends it with status 2.
 * -v says each step on standard error with the milliseconds since the start. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/uinput.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#define MAX_BUTTONS 40 /* BTN_TRIGGER_HAPPY1..40 exist */
#define MAX_AXES 16

static int pad_fd = -1;          /* the open /dev/uinput, -1 while unplugged */
static int button_count = 11;    /* buttons the pad has */
static int button_code[MAX_BUTTONS]; /* their codes, in script order */
static int axis_count = 2;       /* axes the pad has */
static int axis_code[MAX_AXES] = {ABS_X, ABS_Y};  /* their codes, in script order */
static int axis_min[MAX_AXES] = {-1, -1};
static int axis_max[MAX_AXES] = {1, 1};
static struct input_id pad_id = {BUS_VIRTUAL, 0x1234, 0x0002, 1};
static const char *pad_name = "GP2X pad (uinput)";
static int verbose;              /* -v: say each step */
static struct timespec started;  /* for -v's times */
static volatile sig_atomic_t stop_asked; /* SIGTERM or SIGINT came */

/* Milliseconds since the program started (for -v). */
static long elapsed_ms(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - started.tv_sec) * 1000 + (now.tv_nsec - started.tv_nsec) / 1000000;
}

/* Ends the program with a message on standard error. */
static void die(const char *what) {
    fprintf(stderr, "uinput_pad: %s: %s\n", what, strerror(errno));
    exit(1);
}

/* Sends one input event and the report that ends it. */
static void send_event(int type, int code, int value) {
    struct input_event ev[2];
    memset(ev, 0, sizeof ev);
    ev[0].type = type;
    ev[0].code = code;
    ev[0].value = value;
    ev[1].type = EV_SYN;
    ev[1].code = SYN_REPORT;
    if (pad_fd < 0) return; /* unplugged: nothing to press */
    if (write(pad_fd, ev, sizeof ev) != (ssize_t)sizeof ev) die("write");
}

/* Sleeps MS milliseconds, cut short by SIGTERM or SIGINT. */
static void sleep_ms(long ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000};
    while (!stop_asked && nanosleep(&t, &t) == -1 && errno == EINTR) {}
}

/* Asks the kernel for the pad; called by main and by "plug". */
static void create_pad(void) {
    struct uinput_setup setup;
    struct uinput_abs_setup abs;
    pad_fd = open("/dev/uinput", O_WRONLY | O_NONBLOCK);
    if (pad_fd < 0) die("/dev/uinput");
    if (ioctl(pad_fd, UI_SET_EVBIT, EV_KEY) < 0 || ioctl(pad_fd, UI_SET_EVBIT, EV_ABS) < 0) die("UI_SET_EVBIT");
    for (int i = 0; i < button_count; i++)
        if (ioctl(pad_fd, UI_SET_KEYBIT, button_code[i]) < 0) die("UI_SET_KEYBIT");
    for (int i = 0; i < axis_count; i++) {
        memset(&abs, 0, sizeof abs);
        abs.code = axis_code[i];
        abs.absinfo.minimum = axis_min[i];
        abs.absinfo.maximum = axis_max[i];
        abs.absinfo.value = (axis_min[i] + axis_max[i]) / 2;
        if (ioctl(pad_fd, UI_SET_ABSBIT, axis_code[i]) < 0 || ioctl(pad_fd, UI_ABS_SETUP, &abs) < 0) die("UI_ABS_SETUP");
    }
    memset(&setup, 0, sizeof setup);
    setup.id = pad_id;
    snprintf(setup.name, sizeof setup.name, "%s", pad_name);
    if (ioctl(pad_fd, UI_DEV_SETUP, &setup) < 0) die("UI_DEV_SETUP");
    if (ioctl(pad_fd, UI_DEV_CREATE) < 0) die("UI_DEV_CREATE");
}

/* Takes the pad away, as when it is pulled out; called by "unplug" and at the end. */
static void destroy_pad(void) {
    if (pad_fd < 0) return;
    ioctl(pad_fd, UI_DEV_DESTROY);
    close(pad_fd);
    pad_fd = -1;
}

/* Whether the node /dev/input/NAME can be read yet. */
static int node_readable(const char *name) {
    char node[48];
    snprintf(node, sizeof node, "/dev/input/%s", name);
    return access(node, R_OK) == 0;
}

/* Finds the node names (jsM, eventK) the kernel gave the pad, waiting up to
 * two seconds for its joystick node (or, without joydev, its event node):
 * joydev, evdev and devtmpfs make them a moment after the pad exists, and a
 * test that opens js0 before then finds nothing. */
static void say_ready(void) {
    char sysname[64] = "", path[160], js[32] = "", event[32] = "";
    const int joydev = access("/sys/module/joydev", F_OK) == 0;
    if (ioctl(pad_fd, UI_GET_SYSNAME(sizeof sysname), sysname) < 0) die("UI_GET_SYSNAME");
    snprintf(path, sizeof path, "/sys/devices/virtual/input/%s", sysname);
    for (int tries = 0; tries < 200 && !(joydev ? js[0] : event[0]); tries++) {
        DIR *dir = opendir(path);
        struct dirent *entry;
        if (dir) {
            while ((entry = readdir(dir)) != NULL) {
                if (!strncmp(entry->d_name, "js", 2)) snprintf(js, sizeof js, "%.30s", entry->d_name);
                if (!strncmp(entry->d_name, "event", 5)) snprintf(event, sizeof event, "%.30s", entry->d_name);
            }
            closedir(dir);
        }
        if (js[0] && !node_readable(js)) js[0] = '\0';
        if (event[0] && !node_readable(event)) event[0] = '\0';
        if (!(joydev ? js[0] : event[0])) sleep_ms(10);
    }
    printf("uinput_pad: ready %s %s %s\n", sysname, js[0] ? js : "no-js", event[0] ? event : "no-event");
    fflush(stdout);
}

/* Reads a button number for a script line, or -1 when it is not one of the pad's. */
static int parse_button(const char *text) {
    char *end;
    long n = strtol(text, &end, 10);
    if (end == text || *end || n < 0 || n >= button_count) return -1;
    return (int)n;
}

/* Reads an axis number for a script line, or -1 when it is not one of the pad's. */
static int parse_axis(const char *text) {
    char *end;
    long n = strtol(text, &end, 10);
    if (end == text || *end || n < 0 || n >= axis_count) return -1;
    return (int)n;
}

/* Sets axis N to its low end (-1), middle (0) or high end (1). */
static void set_axis_end(int n, int end) {
    int value = end < 0 ? axis_min[n] : end > 0 ? axis_max[n] : (axis_min[n] + axis_max[n]) / 2;
    send_event(EV_ABS, axis_code[n], value);
}

/* Sets the d-pad to a direction word; 0 when the word is not one. */
static int set_dpad(const char *dir) {
    int x = 0, y = 0;
    if (strcmp(dir, "centre") && strcmp(dir, "center")) {
        char copy[32];
        snprintf(copy, sizeof copy, "%s", dir);
        for (char *part = strtok(copy, "-"); part; part = strtok(NULL, "-")) {
            if (!strcmp(part, "left")) x = -1;
            else if (!strcmp(part, "right")) x = 1;
            else if (!strcmp(part, "up")) y = -1;
            else if (!strcmp(part, "down")) y = 1;
            else return 0;
        }
    }
    if (axis_count < 2) return 0;
    set_axis_end(0, x);
    set_axis_end(1, y);
    return 1;
}

/* Carries out one script line; 0 when it is not understood, -1 for "hold". */
static int run_line(char *line) {
    char word[16] = "", arg1[32] = "", arg2[32] = "";
    int n = sscanf(line, "%15s %31s %31s", word, arg1, arg2);
    if (n <= 0 || word[0] == '#') return 1;
    if (verbose) fprintf(stderr, "uinput_pad: %ld ms: %s", elapsed_ms(), line);
    if (!strcmp(word, "press") || !strcmp(word, "release")) {
        int b = n == 2 ? parse_button(arg1) : -1;
        if (b < 0) return 0;
        send_event(EV_KEY, button_code[b], word[0] == 'p');
    } else if (!strcmp(word, "tap")) {
        int b = n == 3 ? parse_button(arg1) : -1;
        long ms = atol(arg2);
        if (b < 0 || ms <= 0) return 0;
        send_event(EV_KEY, button_code[b], 1);
        sleep_ms(ms);
        send_event(EV_KEY, button_code[b], 0);
    } else if (!strcmp(word, "dpad")) {
        if (n != 2 || !set_dpad(arg1)) return 0;
    } else if (!strcmp(word, "axis")) {
        int a = n == 3 ? parse_axis(arg1) : -1;
        char *end;
        long value = strtol(arg2, &end, 10);
        if (a < 0 || end == arg2 || *end) return 0;
        send_event(EV_ABS, axis_code[a], (int)value);
    } else if (!strcmp(word, "unplug")) {
        if (n != 1 || pad_fd < 0) return 0;
        destroy_pad();
    } else if (!strcmp(word, "plug")) {
        if (n != 1 || pad_fd >= 0) return 0;
        create_pad();
        say_ready();
    } else if (!strcmp(word, "wait")) {
        long ms = atol(arg1);
        if (n != 2 || ms < 0) return 0;
        sleep_ms(ms);
    } else if (!strcmp(word, "hold")) {
        return -1;
    } else {
        return 0;
    }
    return 1;
}

/* Notes a request to stop; the script loop ends at its next step. */
static void on_stop(int sig) {
    (void)sig;
    stop_asked = 1;
}

/* Reads a comma-separated list of numbers (0x.. or decimal) into codes;
 * returns how many, or -1 when the text is not such a list of at most max. */
static int parse_codes(const char *text, int *codes, int max) {
    int n = 0;
    const char *p = text;
    while (*p) {
        char *end;
        long v = strtol(p, &end, 0);
        if (end == p || v < 0 || v > KEY_MAX || n >= max) return -1;
        codes[n++] = (int)v;
        if (*end == ',') end++;
        else if (*end) return -1;
        p = end;
    }
    return n;
}

/* Reads -a's CODE:MIN:MAX list; 0 when it is not one. */
static int parse_axes(const char *text) {
    char copy[512];
    int n = 0;
    snprintf(copy, sizeof copy, "%s", text);
    for (char *part = strtok(copy, ","); part; part = strtok(NULL, ",")) {
        int code, lo, hi;
        if (n >= MAX_AXES || sscanf(part, "%i:%i:%i", &code, &lo, &hi) != 3 || code < 0 || code > ABS_MAX || lo >= hi) return 0;
        axis_code[n] = code;
        axis_min[n] = lo;
        axis_max[n] = hi;
        n++;
    }
    axis_count = n;
    return n > 0;
}

/* Makes the pad, follows the script, takes the pad away. */
int main(int argc, char **argv) {
    FILE *script = stdin;
    char line[256];
    int opt, status = 0, codes_given = 0;
    unsigned bus, vendor, product, version;
    struct sigaction sa;

    clock_gettime(CLOCK_MONOTONIC, &started);
    while ((opt = getopt(argc, argv, "n:b:k:a:i:v")) != -1) {
        switch (opt) {
        case 'n': pad_name = optarg; break;
        case 'b': button_count = atoi(optarg); break;
        case 'k':
            button_count = parse_codes(optarg, button_code, MAX_BUTTONS);
            codes_given = 1;
            break;
        case 'a':
            if (!parse_axes(optarg)) {
                fprintf(stderr, "uinput_pad: -a takes CODE:MIN:MAX,... (at most %d)\n", MAX_AXES);
                return 2;
            }
            break;
        case 'i':
            if (sscanf(optarg, "%x:%x:%x:%x", &bus, &vendor, &product, &version) != 4) {
                fprintf(stderr, "uinput_pad: -i takes BUS:VENDOR:PRODUCT:VERSION in hex\n");
                return 2;
            }
            pad_id.bustype = (unsigned short)bus;
            pad_id.vendor = (unsigned short)vendor;
            pad_id.product = (unsigned short)product;
            pad_id.version = (unsigned short)version;
            break;
        case 'v': verbose = 1; break;
        default:
            fprintf(stderr, "usage: uinput_pad [-n NAME] [-b BUTTONS] [-k CODES] [-a AXES] [-i ID] [-v] [SCRIPT]\n");
            return 2;
        }
    }
    if (button_count < 1 || button_count > MAX_BUTTONS) {
        fprintf(stderr, "uinput_pad: from 1 to %d buttons\n", MAX_BUTTONS);
        return 2;
    }
    if (!codes_given)
        for (int i = 0; i < button_count; i++) button_code[i] = BTN_TRIGGER_HAPPY1 + i;
    if (optind < argc && strcmp(argv[optind], "-")) {
        script = fopen(argv[optind], "r");
        if (!script) die(argv[optind]);
    }
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_stop; /* no SA_RESTART: a read of the script or a pause ends */
    sigaction(SIGTERM, &sa, NULL);
    sigaction(SIGINT, &sa, NULL);

    create_pad();
    say_ready();
    while (!stop_asked && fgets(line, sizeof line, script)) {
        int done = run_line(line);
        if (done == 0) {
            fprintf(stderr, "uinput_pad: not understood: %s", line);
            status = 2;
            break;
        }
        if (done < 0) {
            while (!stop_asked) sleep_ms(100);
        }
    }
    destroy_pad();
    return status;
}

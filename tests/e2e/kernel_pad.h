/* Pads as the Linux kernel presents them, for the end-to-end tests: one
 * device seen through both of its interfaces, the event device
 * (/dev/input/event*, struct input_event) that SDL reads and the joystick
 * device (/dev/input/js*, struct js_event) that Allegro reads. The kernel's
 * joystick interface numbers the same keys and axes in code order, hats
 * among the axes; SDL's event reader numbers the keys in code order and
 * keeps hats apart. Shared by fake_kernel_pad.c (the devices) and
 * kernel_pad_feed.c (the test's hands). */
#ifndef SKARVELIN_KERNEL_PAD_H
#define SKARVELIN_KERNEL_PAD_H

#include <string.h>

#define KP_MAX_KEYS 16
#define KP_MAX_ABS 8

/* One absolute axis: its code, range and resting value. */
struct kp_abs {
    int code;
    int min, max;
    int rest;
};

/* One pad: what its event device reports about itself, its keys and axes. */
struct kernel_pad {
    const char *profile;   /* the tests' name for it */
    const char *name;      /* EVIOCGNAME and JSIOCGNAME */
    unsigned short bus, vendor, product, version;  /* EVIOCGID */
    int keys[KP_MAX_KEYS]; /* key codes, ascending */
    int num_keys;
    struct kp_abs abs[KP_MAX_ABS];  /* axes, codes ascending */
    int num_abs;
};

/* Codes of <linux/input-event-codes.h>, spelled out for the table. */
#define KP_ABS_X 0x00
#define KP_ABS_Y 0x01
#define KP_ABS_Z 0x02
#define KP_ABS_RX 0x03
#define KP_ABS_RY 0x04
#define KP_ABS_RZ 0x05
#define KP_ABS_HAT0X 0x10
#define KP_ABS_HAT0Y 0x11

static const struct kernel_pad KERNEL_PADS[] = {
    /* Xbox 360 pad (xpad): A B X Y, bumpers, back, start, guide, stick
     * clicks; sticks, triggers 0..255 (Z, RZ), d-pad as a hat. */
    {"xbox360", "Microsoft X-Box 360 pad", 0x03, 0x045e, 0x028e, 0x0114,
     {0x130, 0x131, 0x133, 0x134, 0x136, 0x137, 0x13a, 0x13b, 0x13c, 0x13d, 0x13e}, 11,
     {{KP_ABS_X, -32768, 32767, 0}, {KP_ABS_Y, -32768, 32767, 0}, {KP_ABS_Z, 0, 255, 0},
      {KP_ABS_RX, -32768, 32767, 0}, {KP_ABS_RY, -32768, 32767, 0}, {KP_ABS_RZ, 0, 255, 0},
      {KP_ABS_HAT0X, -1, 1, 0}, {KP_ABS_HAT0Y, -1, 1, 0}}, 8},
    /* A PlayStation-style USB pad of the generic HID driver: twelve
     * buttons BTN_TRIGGER .. BTN_BASE6 (triangle circle cross square, L1 R1
     * L2 R2, select start, stick clicks), two sticks (X Y, Z RZ) and the
     * d-pad as a hat: through the joystick interface six axes, the hat on
     * axes 4 and 5, select and start buttons 8 and 9. */
    {"gasia", "Gasia Co.,Ltd PS(R) Gamepad", 0x03, 0x0e8f, 0x0008, 0x0110,
     {0x120, 0x121, 0x122, 0x123, 0x124, 0x125, 0x126, 0x127, 0x128, 0x129, 0x12a, 0x12b}, 12,
     {{KP_ABS_X, 0, 255, 128}, {KP_ABS_Y, 0, 255, 128}, {KP_ABS_Z, 0, 255, 128},
      {KP_ABS_RZ, 0, 255, 128}, {KP_ABS_HAT0X, -1, 1, 0}, {KP_ABS_HAT0Y, -1, 1, 0}}, 6},
    /* Switch Pro pad (hid-nintendo): south east north west (B A X Y),
     * capture, L R ZL ZR, minus plus home, stick clicks: fourteen buttons;
     * two sticks and the d-pad as a hat. */
    {"switchpro", "Nintendo Switch Pro Controller", 0x03, 0x057e, 0x2009, 0x8111,
     {0x130, 0x131, 0x133, 0x134, 0x135, 0x136, 0x137, 0x138, 0x139, 0x13a, 0x13b, 0x13c,
      0x13d, 0x13e}, 14,
     {{KP_ABS_X, -32767, 32767, 0}, {KP_ABS_Y, -32767, 32767, 0}, {KP_ABS_RX, -32767, 32767, 0},
      {KP_ABS_RY, -32767, 32767, 0}, {KP_ABS_HAT0X, -1, 1, 0}, {KP_ABS_HAT0Y, -1, 1, 0}}, 6},
    /* A pad no database knows (a made-up vendor): ten buttons BTN_TRIGGER ..
     * BTN_BASE4 and its d-pad on two plain axes (RX, RY) beside its stick. */
    {"madeup", "Skarvelin Test Pad", 0x03, 0x1234, 0x5678, 0x0100,
     {0x120, 0x121, 0x122, 0x123, 0x124, 0x125, 0x126, 0x127, 0x128, 0x129}, 10,
     {{KP_ABS_X, 0, 255, 128}, {KP_ABS_Y, 0, 255, 128}, {KP_ABS_RX, -1, 1, 0},
      {KP_ABS_RY, -1, 1, 0}}, 4},
};

/* The pad a profile name stands for, or NULL. */
static inline const struct kernel_pad *kernel_pad_named(const char *profile) {
    if (!profile) return NULL;
    for (size_t i = 0; i < sizeof KERNEL_PADS / sizeof KERNEL_PADS[0]; i++)
        if (strcmp(KERNEL_PADS[i].profile, profile) == 0) return &KERNEL_PADS[i];
    return NULL;
}

/* A key's number through the joystick interface (code order), or -1. */
static inline int kernel_pad_js_button(const struct kernel_pad *pad, int code) {
    for (int i = 0; i < pad->num_keys; i++)
        if (pad->keys[i] == code) return i;
    return -1;
}

/* An axis's index in the table, which is also its number through the
 * joystick interface (code order, hats among the axes), or -1. */
static inline int kernel_pad_axis(const struct kernel_pad *pad, int code) {
    for (int i = 0; i < pad->num_abs; i++)
        if (pad->abs[i].code == code) return i;
    return -1;
}

/* An axis value as the joystick interface reports it: the range's middle
 * at 0, its ends at -32767 and 32767. */
static inline int kernel_pad_js_value(const struct kp_abs *a, int value) {
    const int centre = (a->min + a->max) / 2;
    const int half = (a->max - a->min) / 2;
    long v = half > 0 ? (long)(value - centre) * 32767 / half : 0;
    if (v > 32767) v = 32767;
    if (v < -32767) v = -32767;
    return (int)v;
}

#endif

/* Sets, pans and paints a frame buffer inside a test machine, as fbset and a
 * test card would: the tests of the machines check with it that the frame
 * buffer takes the game's modes, and paint known pictures to look for.
 *
 *   fb_mode [-d DEVICE] [-t TTY] COMMAND...
 *
 * Commands run in order; any that fails ends the program with status 1:
 *   show                    print the mode line (as fb_grab prints it, less the CRC)
 *   layout                  print the colours' bit fields as LENGTH@OFFSET:
 *                           "bpp=B red=5@11 green=6@5 blue=5@0 transp=0@0"
 *   mode W H VW VH BPP      set the mode and virtual screen; fails unless the
 *                           driver then reports exactly that
 *   pan X Y                 show the virtual screen from (X, Y) (FBIOPAN_DISPLAY);
 *                           fails unless the driver then reports that offset
 *   rect X Y W H RRGGBB     fill a rectangle of the virtual screen with a colour
 *   bars X Y W H            eight upright colour bars in the rectangle: white,
 *                           yellow, cyan, green, magenta, red, blue, black
 *   graphics | text         the console's mode (KDSETMODE on TTY, default
 *                           /dev/tty1): in graphics mode the console stops
 *                           drawing its text and cursor over the picture
 * Colours go through the mode's bitfields, so 16-bit modes round them. */
#include <errno.h>
#include <fcntl.h>
#include <linux/fb.h>
#include <linux/kd.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

static int fb_fd = -1;               /* the open frame buffer */
static const char *tty = "/dev/tty1"; /* the console whose mode graphics/text sets */
static struct fb_var_screeninfo var; /* the mode as the driver last told it */
static struct fb_fix_screeninfo fix; /* line length and memory size */

/* Re-reads the mode from the driver; 0 on failure. */
static int read_mode(void) {
    if (ioctl(fb_fd, FBIOGET_VSCREENINFO, &var) < 0 || ioctl(fb_fd, FBIOGET_FSCREENINFO, &fix) < 0) {
        perror("fb_mode: FBIOGET_*SCREENINFO");
        return 0;
    }
    return 1;
}

/* Prints the mode line. */
static void show(void) {
    char id[17];
    snprintf(id, sizeof id, "%.16s", fix.id);
    for (char *c = id; *c; c++)
        if (*c == ' ') *c = '_';
    printf("id=%s xres=%u yres=%u xres_virtual=%u yres_virtual=%u bpp=%u xoffset=%u yoffset=%u line_length=%u\n",
           id, var.xres, var.yres, var.xres_virtual, var.yres_virtual, var.bits_per_pixel, var.xoffset, var.yoffset,
           fix.line_length);
    fflush(stdout);
}

/* Prints where the mode's colours lie. */
static void layout(void) {
    printf("bpp=%u red=%u@%u green=%u@%u blue=%u@%u transp=%u@%u\n", var.bits_per_pixel, var.red.length,
           var.red.offset, var.green.length, var.green.offset, var.blue.length, var.blue.offset, var.transp.length,
           var.transp.offset);
    fflush(stdout);
}

/* Sets a mode; 0 unless the driver took it as asked. */
static int set_mode(unsigned w, unsigned h, unsigned vw, unsigned vh, unsigned bpp) {
    struct fb_var_screeninfo want = var;
    want.xres = w;
    want.yres = h;
    want.xres_virtual = vw;
    want.yres_virtual = vh;
    want.bits_per_pixel = bpp;
    want.xoffset = want.yoffset = 0;
    want.activate = FB_ACTIVATE_NOW;
    if (ioctl(fb_fd, FBIOPUT_VSCREENINFO, &want) < 0) {
        fprintf(stderr, "fb_mode: mode %ux%u on %ux%u at %u bits refused: %s\n", w, h, vw, vh, bpp, strerror(errno));
        return 0;
    }
    if (!read_mode()) return 0;
    if (var.xres != w || var.yres != h || var.xres_virtual != vw || var.yres_virtual != vh || var.bits_per_pixel != bpp) {
        fprintf(stderr, "fb_mode: asked for %ux%u on %ux%u at %u bits, got %ux%u on %ux%u at %u\n", w, h, vw, vh, bpp,
                var.xres, var.yres, var.xres_virtual, var.yres_virtual, var.bits_per_pixel);
        return 0;
    }
    return 1;
}

/* Pans to (x, y); 0 unless the driver then reports that offset. */
static int pan(unsigned x, unsigned y) {
    struct fb_var_screeninfo want = var;
    want.xoffset = x;
    want.yoffset = y;
    if (ioctl(fb_fd, FBIOPAN_DISPLAY, &want) < 0) {
        fprintf(stderr, "fb_mode: pan to %u,%u refused: %s\n", x, y, strerror(errno));
        return 0;
    }
    if (!read_mode()) return 0;
    if (var.xoffset != x || var.yoffset != y) {
        fprintf(stderr, "fb_mode: panned to %u,%u, driver says %u,%u\n", x, y, var.xoffset, var.yoffset);
        return 0;
    }
    return 1;
}

/* The mode's pixel value for an 8-bit-a-channel colour 0xRRGGBB. */
static uint32_t pixel_of(uint32_t rgb) {
    const struct fb_bitfield *f[3] = {&var.red, &var.green, &var.blue};
    uint32_t pixel = 0;
    for (int i = 0; i < 3; i++) {
        uint32_t v = (rgb >> (16 - 8 * i)) & 0xFF;
        uint32_t max = (1u << f[i]->length) - 1;
        pixel |= ((v * max + 127) / 255) << f[i]->offset;
    }
    return pixel;
}

/* Fills the rectangle with colours given per column (colour_at picks one
 * for each x, from 0 to w - 1); 0 when the rectangle is off the screen. */
static int paint(unsigned x0, unsigned y0, unsigned w, unsigned h, uint32_t (*colour_at)(unsigned x, unsigned w, uint32_t arg),
                 uint32_t arg) {
    unsigned bytes = var.bits_per_pixel / 8;
    size_t size = (size_t)fix.line_length * var.yres_virtual;
    unsigned char *mem;
    if (var.bits_per_pixel < 16 || var.bits_per_pixel % 8) {
        fprintf(stderr, "fb_mode: painting needs 16, 24 or 32 bits a pixel, not %u\n", var.bits_per_pixel);
        return 0;
    }
    if (x0 + w > var.xres_virtual || y0 + h > var.yres_virtual) {
        fprintf(stderr, "fb_mode: %ux%u at %u,%u is off the %ux%u screen\n", w, h, x0, y0, var.xres_virtual,
                var.yres_virtual);
        return 0;
    }
    if (fix.smem_len && fix.smem_len < size) size = fix.smem_len;
    mem = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fb_fd, 0);
    if (mem == MAP_FAILED) {
        perror("fb_mode: mmap");
        return 0;
    }
    for (unsigned y = y0; y < y0 + h; y++)
        for (unsigned x = x0; x < x0 + w; x++) {
            uint32_t pixel = pixel_of(colour_at(x - x0, w, arg));
            unsigned char *p = mem + (size_t)y * fix.line_length + (size_t)x * bytes;
            for (unsigned i = 0; i < bytes; i++) p[i] = (unsigned char)(pixel >> (8 * i));
        }
    munmap(mem, size);
    return 1;
}

/* One colour everywhere (for rect). */
static uint32_t flat(unsigned x, unsigned w, uint32_t colour) {
    (void)x;
    (void)w;
    return colour;
}

/* The bar a column falls in (for bars). */
static uint32_t bar(unsigned x, unsigned w, uint32_t unused) {
    static const uint32_t colours[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    (void)unused;
    return colours[(uint64_t)x * 8 / w];
}

/* Sets the console's mode; 0 on failure. */
static int console_mode(long mode) {
    int fd = open(tty, O_RDWR | O_NOCTTY);
    int ok = fd >= 0 && ioctl(fd, KDSETMODE, mode) == 0;
    if (!ok) fprintf(stderr, "fb_mode: KDSETMODE on %s: %s\n", tty, strerror(errno));
    if (fd >= 0) close(fd);
    return ok;
}

/* Reads the unsigned numbers a command needs from argv; 0 if any is missing or bad. */
static int numbers(char **argv, int argc, int at, int n, unsigned *out, int base) {
    if (at + n > argc) return 0;
    for (int i = 0; i < n; i++) {
        char *end;
        unsigned long v = strtoul(argv[at + i], &end, base);
        if (end == argv[at + i] || *end) return 0;
        out[i] = (unsigned)v;
    }
    return 1;
}

/* Runs the commands in order. */
int main(int argc, char **argv) {
    const char *device = "/dev/fb0";
    unsigned n[6];
    int opt, i, ok = 1;

    while ((opt = getopt(argc, argv, "d:t:")) != -1) {
        switch (opt) {
        case 'd': device = optarg; break;
        case 't': tty = optarg; break;
        default:
            fprintf(stderr, "usage: fb_mode [-d DEVICE] [-t TTY] COMMAND...\n");
            return 2;
        }
    }
    fb_fd = open(device, O_RDWR);
    if (fb_fd < 0) {
        fprintf(stderr, "fb_mode: %s: %s\n", device, strerror(errno));
        return 1;
    }
    if (!read_mode()) return 1;
    for (i = optind; i < argc && ok; i++) {
        const char *c = argv[i];
        if (!strcmp(c, "show")) {
            show();
        } else if (!strcmp(c, "layout")) {
            layout();
        } else if (!strcmp(c, "mode") && numbers(argv, argc, i + 1, 5, n, 10)) {
            ok = set_mode(n[0], n[1], n[2], n[3], n[4]);
            i += 5;
        } else if (!strcmp(c, "pan") && numbers(argv, argc, i + 1, 2, n, 10)) {
            ok = pan(n[0], n[1]);
            i += 2;
        } else if (!strcmp(c, "rect") && numbers(argv, argc, i + 1, 4, n, 10) && numbers(argv, argc, i + 5, 1, n + 4, 16)) {
            ok = paint(n[0], n[1], n[2], n[3], flat, n[4]);
            i += 5;
        } else if (!strcmp(c, "bars") && numbers(argv, argc, i + 1, 4, n, 10)) {
            ok = paint(n[0], n[1], n[2], n[3], bar, 0);
            i += 4;
        } else if (!strcmp(c, "graphics") || !strcmp(c, "text")) {
            ok = console_mode(c[0] == 'g' ? KD_GRAPHICS : KD_TEXT);
        } else {
            fprintf(stderr, "fb_mode: bad command at '%s'\n", c);
            return 2;
        }
    }
    close(fb_fd);
    return ok ? 0 : 1;
}

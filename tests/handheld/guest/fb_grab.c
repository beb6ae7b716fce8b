/* Takes what a frame buffer shows, inside a test machine, so a test can look
 * at the game's picture where no screendump of the display card sees it (the
 * virtual frame buffer has no display at all).
 *
 *   fb_grab [-d DEVICE] [-o SHOWN.ppm] [-r SHOWN.raw] [-v VIRTUAL.ppm] [-i INFO.txt]
 *
 * What the display shows is the xres x yres rectangle at (xoffset, yoffset)
 * of the virtual screen: a game that pans between pages shows the page the
 * offset points at. -o writes it as a PPM picture (8 bits a channel, the
 * pixels converted from the frame buffer's own format through its colour
 * bitfields, or its colour map at 8 bits), -r as the frame buffer's own bytes
 * row after row without padding, -v writes the whole virtual screen as a PPM.
 * One line goes to standard output (and to -i's file):
 *   id=ID xres=W yres=H xres_virtual=VW yres_virtual=VH bpp=B xoffset=X
 *   yoffset=Y line_length=L crc32=HEX
 * where the CRC-32 (zlib's) is of the shown rectangle's own bytes as -r
 * writes them, so the host can compare it with a page drawn elsewhere.
 * The device defaults to /dev/fb0. */
#include <errno.h>
#include <fcntl.h>
#include <linux/fb.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

static struct fb_var_screeninfo var; /* the mode and the pan offset */
static struct fb_fix_screeninfo fix; /* the line length and the id */
static unsigned char *screen;        /* the whole frame buffer memory, read */
static __u16 cmap_r[256], cmap_g[256], cmap_b[256]; /* the colour map at 8 bits */

/* Ends the program with a message on standard error. */
static void die(const char *what) {
    fprintf(stderr, "fb_grab: %s: %s\n", what, strerror(errno));
    exit(1);
}

/* The CRC-32 of zlib (reflected polynomial 0xEDB88320), continued from crc
 * over n more bytes; start with 0. */
static uint32_t crc32_update(uint32_t crc, const unsigned char *p, size_t n) {
    static uint32_t table[256];
    if (!table[1]) {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    }
    crc = ~crc;
    while (n--) crc = table[(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

/* One channel of a pixel value, scaled to 0..255 from its bitfield. */
static unsigned channel(uint32_t pixel, const struct fb_bitfield *f) {
    uint32_t max, v;
    if (f->length == 0) return 0;
    max = f->length >= 32 ? 0xFFFFFFFFu : (1u << f->length) - 1;
    v = (pixel >> f->offset) & max;
    return (unsigned)((v * 255u + max / 2) / max);
}

/* The frame buffer's pixel at (x, y) of the virtual screen as 8-bit RGB. */
static void pixel_rgb(unsigned x, unsigned y, unsigned char rgb[3]) {
    unsigned bytes = var.bits_per_pixel / 8;
    const unsigned char *p = screen + (size_t)y * fix.line_length + (size_t)x * bytes;
    uint32_t pixel = 0;
    for (unsigned i = 0; i < bytes; i++) pixel |= (uint32_t)p[i] << (8 * i);
    if (var.bits_per_pixel <= 8) {
        rgb[0] = cmap_r[pixel & 0xFF] >> 8;
        rgb[1] = cmap_g[pixel & 0xFF] >> 8;
        rgb[2] = cmap_b[pixel & 0xFF] >> 8;
    } else {
        rgb[0] = channel(pixel, &var.red);
        rgb[1] = channel(pixel, &var.green);
        rgb[2] = channel(pixel, &var.blue);
    }
}

/* Writes the W x H rectangle at (x0, y0) of the virtual screen as a PPM. */
static void write_ppm(const char *path, unsigned x0, unsigned y0, unsigned w, unsigned h) {
    FILE *f = fopen(path, "wb");
    unsigned char rgb[3];
    if (!f) die(path);
    fprintf(f, "P6\n%u %u\n255\n", w, h);
    for (unsigned y = 0; y < h; y++)
        for (unsigned x = 0; x < w; x++) {
            pixel_rgb(x0 + x, y0 + y, rgb);
            fwrite(rgb, 1, 3, f);
        }
    if (fclose(f) != 0) die(path);
}

/* Reads the frame buffer, writes what was asked for, prints the info line. */
int main(int argc, char **argv) {
    const char *device = "/dev/fb0", *shown_ppm = NULL, *shown_raw = NULL, *virtual_ppm = NULL, *info = NULL;
    size_t size, got = 0, row_bytes;
    uint32_t crc = 0;
    FILE *raw = NULL;
    char line[320], id[17];
    int opt, fd;

    while ((opt = getopt(argc, argv, "d:o:r:v:i:")) != -1) {
        switch (opt) {
        case 'd': device = optarg; break;
        case 'o': shown_ppm = optarg; break;
        case 'r': shown_raw = optarg; break;
        case 'v': virtual_ppm = optarg; break;
        case 'i': info = optarg; break;
        default:
            fprintf(stderr, "usage: fb_grab [-d DEVICE] [-o SHOWN.ppm] [-r SHOWN.raw] [-v VIRTUAL.ppm] [-i INFO.txt]\n");
            return 2;
        }
    }
    fd = open(device, O_RDONLY);
    if (fd < 0) die(device);
    if (ioctl(fd, FBIOGET_VSCREENINFO, &var) < 0) die("FBIOGET_VSCREENINFO");
    if (ioctl(fd, FBIOGET_FSCREENINFO, &fix) < 0) die("FBIOGET_FSCREENINFO");
    if (var.bits_per_pixel % 8 || var.bits_per_pixel == 0 || var.bits_per_pixel > 32) {
        fprintf(stderr, "fb_grab: %u bits a pixel are not read\n", var.bits_per_pixel);
        return 1;
    }
    if (var.bits_per_pixel <= 8) {
        struct fb_cmap cmap = {0, 256, cmap_r, cmap_g, cmap_b, NULL};
        if (ioctl(fd, FBIOGETCMAP, &cmap) < 0) die("FBIOGETCMAP");
    }
    /* read() rather than mmap: it works the same on every driver, the DRM
     * emulation's shadow buffer included. */
    size = (size_t)fix.line_length * var.yres_virtual;
    if (fix.smem_len && fix.smem_len < size) size = fix.smem_len;
    screen = malloc(size);
    if (!screen) die("malloc");
    while (got < size) {
        ssize_t n = read(fd, screen + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) die("read");
        if (n == 0) break;
        got += (size_t)n;
    }
    close(fd);
    if (var.yoffset + var.yres > got / fix.line_length || var.xoffset + var.xres > var.xres_virtual) {
        fprintf(stderr, "fb_grab: the shown rectangle lies outside the %zu bytes read\n", got);
        return 1;
    }

    row_bytes = (size_t)var.xres * (var.bits_per_pixel / 8);
    if (shown_raw && !(raw = fopen(shown_raw, "wb"))) die(shown_raw);
    for (unsigned y = 0; y < var.yres; y++) {
        const unsigned char *row = screen + (size_t)(var.yoffset + y) * fix.line_length +
                                   (size_t)var.xoffset * (var.bits_per_pixel / 8);
        crc = crc32_update(crc, row, row_bytes);
        if (raw && fwrite(row, 1, row_bytes, raw) != row_bytes) die(shown_raw);
    }
    if (raw && fclose(raw) != 0) die(shown_raw);
    if (shown_ppm) write_ppm(shown_ppm, var.xoffset, var.yoffset, var.xres, var.yres);
    if (virtual_ppm) write_ppm(virtual_ppm, 0, 0, var.xres_virtual, (unsigned)(got / fix.line_length));

    /* Ids hold spaces ("Virtual FB"); the line's fields must not. */
    snprintf(id, sizeof id, "%.16s", fix.id);
    for (char *c = id; *c; c++)
        if (*c == ' ') *c = '_';
    snprintf(line, sizeof line,
             "id=%s xres=%u yres=%u xres_virtual=%u yres_virtual=%u bpp=%u xoffset=%u yoffset=%u "
             "line_length=%u crc32=%08x\n",
             id, var.xres, var.yres, var.xres_virtual, var.yres_virtual, var.bits_per_pixel, var.xoffset,
             var.yoffset, fix.line_length, crc);
    fputs(line, stdout);
    if (info) {
        FILE *f = fopen(info, "w");
        if (!f || fputs(line, f) < 0 || fclose(f) != 0) die(info);
    }
    return 0;
}

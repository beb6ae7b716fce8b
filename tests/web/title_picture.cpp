// The title page as the Linux build draws it, for the browser test to hold
// the browser's canvas against pixel for pixel:
//   ./title_picture FLIP OUT.ppm     (from the build folder, which holds data/)
// runs the title screen headless (no button held) and writes the page of its
// FLIP-th flip (1 is the first picture of its slide-in) as a binary PPM,
// each 16-bit pixel widened to 8 bits a channel by the library's scale
// tables, as the browser's graphics driver fills its canvas.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <allegro.h>

#include "display/pages.h"
#include "shell/game.h"
#include "shell/headless.h"
#include "ui/screen_art.h"
#include "ui/title.h"

namespace {

int wanted_flip = 0;
int flips_seen = 0;
const char *out_path = nullptr;

// Writes `page` to out_path whole (a temp file renamed); false on failure.
bool write_ppm(BITMAP *page) {
    char temp[4096];
    snprintf(temp, sizeof temp, "%s.tmp", out_path);
    FILE *f = fopen(temp, "wb");
    if (!f) return false;
    fprintf(f, "P6\n%d %d\n255\n", page->w, page->h);
    for (int y = 0; y < page->h; y++) {
        for (int x = 0; x < page->w; x++) {
            const int p = getpixel(page, x, y);
            const unsigned char rgb[3] = {static_cast<unsigned char>(getr16(p)),
                                          static_cast<unsigned char>(getg16(p)),
                                          static_cast<unsigned char>(getb16(p))};
            fwrite(rgb, 1, 3, f);
        }
    }
    const bool ok = fflush(f) == 0 && !ferror(f);
    if (fclose(f) != 0 || !ok) {
        remove(temp);
        return false;
    }
    return rename(temp, out_path) == 0;
}

// The flip watcher: at the wanted flip the page goes to the file and the
// program ends (the title would loop for ever with no button held).
void on_flip(BITMAP *page) {
    if (++flips_seen < wanted_flip) return;
    if (!write_ppm(page)) {
        fprintf(stderr, "Cannot write %s: %s\n", out_path, strerror(errno));
        exit(1);
    }
    printf("title flip %d written to %s\n", wanted_flip, out_path);
    exit(0);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3 || atoi(argv[1]) < 1) {
        fprintf(stderr, "usage: title_picture FLIP OUT.ppm\n");
        return 2;
    }
    wanted_flip = atoi(argv[1]);
    out_path = argv[2];
    if (!headless_init(true)) {
        fprintf(stderr, "The library did not start\n");
        return 1;
    }
    load_screen_images();
    start_game();  // the best score and start level, as the game loop does first
    set_flip_watcher(on_flip);
    title_screen(false);
    fprintf(stderr, "The title ended before flip %d\n", wanted_flip);
    return 1;
}

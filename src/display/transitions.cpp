// Fades between phases of the game and the start-up grid.
#include "display/transitions.h"

#include "display/pages.h"

namespace {

// A scratch copy in fast memory; a plain memory bitmap when there is no
// graphics driver (headless runs).
BITMAP *make_scratch(int w, int h) {
    return gfx_driver ? create_system_bitmap(w, h) : create_bitmap(w, h);
}

} // namespace

void fade_in(BITMAP *src, int sx, int sy, int w, int h, int step) {
    BITMAP *copy = make_scratch(w, h);
    if (!copy) return;
    blit(src, copy, sx, sy, 0, 0, w, h);
    if (step < 1) step = 1;
    int alpha = 0;
    do {
        set_trans_blender(0, 0, 0, alpha);
        draw_trans_sprite(draw_page(), copy, 0, 0);
        alpha += step;
        flip_page();
    } while (alpha <= 127);
    destroy_bitmap(copy);
}

void fade_out(BITMAP *bmp, int step) {
    BITMAP *copy = make_scratch(SCREEN_W_PX, SCREEN_H_PX);
    if (!copy) return;
    blit(bmp, copy, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
    if (step < 1) step = 1;  // a step of 0 or less would never reach black
    int alpha = 128 - step;
    while (alpha > 0) {
        clear_bitmap(draw_page());
        set_burn_blender(0, 0, 0, alpha);
        draw_trans_sprite(draw_page(), copy, 0, 0);
        flip_page();
        alpha -= step;
    }
    destroy_bitmap(copy);
}

void draw_grid(BITMAP *bmp, int colour, int step) {
    if (step < 1) step = 1;  // a zero step would never leave the loops
    for (int x = 0; x <= 319; x += step) line(bmp, x, 0, x, 239, colour);
    for (int y = 0; y <= 319; y += step) line(bmp, 0, y, 319, y, colour);
    line(bmp, 319, 0, 319, 239, colour);
    line(bmp, 0, 239, 319, 239, colour);
}

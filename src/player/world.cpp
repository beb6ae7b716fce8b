// World geometry: the camera, the visibility rectangles, the collision test and
// the background.
#include "player/world.h"

#include <allegro/internal/aintern.h>

#include <algorithm>

#include "display/pages.h"
#include "player/ship.h"
#include "state/game_state.h"

int camera_x = 0;
int camera_y = 0;

// Puts the ship's corner at screen (160, 120), held inside the world. Called
// last in every frame and after each ship set-up.
void update_camera() {
    camera_x = std::clamp(fixed_pixel(ship.x) - 160, 0, CAMERA_MAX_X);
    camera_y = std::clamp(fixed_pixel(ship.y) - 120, 0, CAMERA_MAX_Y);
}

// Covers the page with the world under the camera, or in space with the far
// star layer at a quarter of the camera's speed behind the near one. Called
// first in every frame.
void draw_background(BITMAP *page) {
    if (!in_space) {
        if (back_bitmap) blit(back_bitmap, page, camera_x, camera_y, 0, 0, 320, 240);
        return;
    }
    if (space1_bitmap) blit(space1_bitmap, page, camera_x / 4, camera_y / 4, 0, 0, 320, 240);
    if (space2_bitmap) masked_blit(space2_bitmap, page, camera_x, camera_y, 0, 0, 320, 240);
}

// Each of the four pixels through the library's putpixel. Called by draw_dot
// for blocks it cannot store straight into the page.
void putpixel_dot(BITMAP *page, int x, int y, int colour) {
    putpixel(page, x, y, colour);
    putpixel(page, x + 1, y, colour);
    putpixel(page, x, y + 1, colour);
    putpixel(page, x + 1, y + 1, colour);
}

// Direct only for a 16-bit memory page, in solid mode, clipped: there
// putpixel stores the colour's low 16 bits at a pixel inside the clip
// rectangle, and nothing else. Called once per run of dots.
DotTarget dot_target(BITMAP *page) {
    const bool direct = _drawing_mode == DRAW_MODE_SOLID && page->clip &&
                        bitmap_color_depth(page) == 16 && is_memory_bitmap(page);
    return DotTarget{page, direct, page->cl, page->ct, page->cr, page->cb};
}

// A 2x2 block whose top-left pixel is on screen. Called by sparks, debris,
// shots and radar marks.
void draw_dot(BITMAP *page, int x, int y, int colour) {
    draw_dot(dot_target(page), x, y, colour);
}

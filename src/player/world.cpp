// World geometry: the camera, the visibility rectangles, the collision test and
// the background.
#include "player/world.h"

#include <algorithm>
#include <cstdint>

#include "display/pages.h"
#include "player/ship.h"
#include "shell/game.h"

int camera_x = 0;
int camera_y = 0;

namespace {

// A closed rectangle of the visibility test.
struct VisRect {
    int x_min, x_max;
    int y_min, y_max;
};

// Indexed by VisKind.
constexpr VisRect VIS_RECTS[] = {
    {0, 319, 0, 239},       // VIS_SCREEN: the screen itself
    {-15, 1615, -15, 1215}, // VIS_WORLD: the world with a 15-pixel margin
    {-15, 319, -39, 239},   // VIS_SPRITE: a sprite whose top-left is here may show
    {-98, 1698, -98, 1298}, // VIS_NEAR: the wide margin the alien sounds use
};
static_assert(sizeof(VIS_RECTS) / sizeof(VIS_RECTS[0]) == NUM_VIS_KINDS);

} // namespace

// Whether (x, y) lies in the rectangle of `kind`; false for an unknown kind.
// Called by every drawing, sound and weapon routine that culls.
bool is_visible(int kind, int x, int y) {
    if (kind < 0 || kind >= NUM_VIS_KINDS) return false;
    const VisRect &r = VIS_RECTS[kind];
    return x >= r.x_min && x <= r.x_max && y >= r.y_min && y <= r.y_max;
}

// Inclusive overlap of two Fixed boxes; touching edges count. Called by every
// collision test. The sums are widened so far-off boxes cannot wrap.
bool boxes_overlap(Fixed x1, Fixed y1, Fixed w1, Fixed h1, Fixed x2, Fixed y2, Fixed w2, Fixed h2) {
    return int64_t{x2} <= int64_t{x1} + w1 && int64_t{x1} <= int64_t{x2} + w2 &&
           int64_t{y2} <= int64_t{y1} + h1 && int64_t{y1} <= int64_t{y2} + h2;
}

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

// A 2x2 block whose top-left pixel is on screen. Called by sparks, debris,
// shots and radar marks.
void draw_dot(BITMAP *page, int x, int y, int colour) {
    if (!is_visible(VIS_SCREEN, x, y)) return;
    putpixel(page, x, y, colour);
    putpixel(page, x + 1, y, colour);
    putpixel(page, x, y + 1, colour);
    putpixel(page, x + 1, y + 1, colour);
}

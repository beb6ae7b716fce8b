// World geometry, the camera and screen positions, visibility, the one
// collision test and the one steering rule.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "state/fixed.h"

constexpr int WORLD_W = 1600;  // world width in pixels
constexpr int WORLD_H = 1200;  // world height in pixels
constexpr int CAMERA_MAX_X = WORLD_W - 320;
constexpr int CAMERA_MAX_Y = WORLD_H - 240;

extern int camera_x;  // world pixel at the screen's left edge, 0..1280
extern int camera_y;  // world pixel at the screen's top edge, 0..960

enum VisKind : int {
    VIS_SCREEN = 0,  // the screen itself (screen coordinates)
    VIS_WORLD = 1,   // the world with a 15-pixel margin (world coordinates)
    VIS_SPRITE = 2,  // a sprite with its top-left here may show (screen coordinates)
    VIS_NEAR = 3,    // within 98 pixels of the screen (screen coordinates)
    NUM_VIS_KINDS
};

// Screen column (or row) of a Fixed world x (or y), with the camera's left
// column (or top row) at `camera`: the world pixel less the camera. Every
// drawing, panning and on-screen test of a world position goes through here.
inline int to_screen(Fixed world, int camera) { return fixed_pixel(world) - camera; }

// One steering step of anything that steers (an alien, a homing shot): its
// heading turns by `turn` away from the side the point (px, py) lies on, by the
// sign of the cross product of the last frame's speed and the way to the
// point, and stays within one turn. Used by every steering alien and the
// homing shots.
template <typename Mover> void steer_toward(Mover &m, Fixed px, Fixed py, Fixed turn) {
    // The sum is taken wide: each product saturates on its own, the sum must not wrap.
    const long long c =
        static_cast<long long>(fixmul(px - m.x, m.yspeed)) + fixmul(-m.xspeed, py - m.y);
    m.angle = wrap_angle(c > 0 ? m.angle - turn : m.angle + turn);
}

// A closed rectangle of the visibility test.
struct VisRect {
    int x_min, x_max;
    int y_min, y_max;
};

// Indexed by VisKind.
inline constexpr VisRect VIS_RECTS[] = {
    {0, 319, 0, 239},       // VIS_SCREEN: the screen itself
    {-15, 1615, -15, 1215}, // VIS_WORLD: the world with a 15-pixel margin
    {-15, 319, -39, 239},   // VIS_SPRITE: a sprite whose top-left is here may show
    {-98, 1698, -98, 1298}, // VIS_NEAR: the wide margin the alien sounds use
};
static_assert(sizeof(VIS_RECTS) / sizeof(VIS_RECTS[0]) == NUM_VIS_KINDS);

// Whether the pixel (x, y) lies inside the closed rectangle of `kind`; false
// for an unknown kind. Called by every drawing, sound and weapon routine that
// culls; inline because the explosion asks it for every spark.
inline bool is_visible(int kind, int x, int y) {
    if (kind < 0 || kind >= NUM_VIS_KINDS) return false;
    const VisRect &r = VIS_RECTS[kind];
    return x >= r.x_min && x <= r.x_max && y >= r.y_min && y <= r.y_max;
}

// Inclusive overlap of two Fixed boxes (corner and size); touching edges
// count. The sums are widened so far-off boxes cannot wrap. Called by every
// collision test; inline because the shots are tested against every alien
// each frame.
inline bool boxes_overlap(Fixed x1, Fixed y1, Fixed w1, Fixed h1, Fixed x2, Fixed y2, Fixed w2,
                          Fixed h2) {
    return int64_t{x2} <= int64_t{x1} + w1 && int64_t{x1} <= int64_t{x2} + w2 &&
           int64_t{y2} <= int64_t{y1} + h1 && int64_t{y1} <= int64_t{y2} + h2;
}

// A 2x2 block of `colour` at (x, y) when that pixel passes the screen test:
// sparks, debris, dots and radar marks. Each of its pixels is drawn as
// putpixel draws it: inside the clip rectangle, in the drawing mode.
void draw_dot(BITMAP *page, int x, int y, int colour);

// Where a run of dots goes, looked at once for the whole run: a 16-bit memory
// page drawn on in solid mode with its clip rectangle on takes the pixels
// straight into its rows, where putpixel would store them too; any other page
// or mode (a video page, the HUD's translucent radar) goes through putpixel.
struct DotTarget {
    BITMAP *page;
    bool direct;                 // pixels stored straight into the page's rows
    int clip_x0, clip_y0;        // the clip rectangle, half-open, when direct
    int clip_x1, clip_y1;
};

// The target for dots on `page` in the present drawing mode and clip
// rectangle; valid until either changes.
DotTarget dot_target(BITMAP *page);

// The block through the library's putpixel, pixel by pixel: draw_dot's way
// on a target it cannot store into. Called by draw_dot.
void putpixel_dot(BITMAP *page, int x, int y, int colour);

// draw_dot for a run of dots on one target: a block wholly inside the clip
// rectangle of a direct target is stored straight into the rows, any other
// goes through putpixel, which clips each pixel. Inline for the explosion's
// 3000 sparks a frame.
inline void draw_dot(const DotTarget &target, int x, int y, int colour) {
    if (!is_visible(VIS_SCREEN, x, y)) return;
    if (target.direct && x >= target.clip_x0 && x + 1 < target.clip_x1 &&
        y >= target.clip_y0 && y + 1 < target.clip_y1) {
        const uint16_t c = static_cast<uint16_t>(colour);
        uint16_t *top = reinterpret_cast<uint16_t *>(target.page->line[y]) + x;
        uint16_t *bottom = reinterpret_cast<uint16_t *>(target.page->line[y + 1]) + x;
        top[0] = c;
        top[1] = c;
        bottom[0] = c;
        bottom[1] = c;
        return;
    }
    putpixel_dot(target.page, x, y, colour);
}

// Centres the camera on the ship, kept inside the world. Called last in every
// frame and after each ship set-up.
void update_camera();

// Fills the page with the world, or the two space layers once in space.
// Called first in every frame.
void draw_background(BITMAP *page);

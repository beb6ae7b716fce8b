// World geometry, the camera and screen positions, visibility, the one
// collision test and the one steering rule.
#pragma once

#include <allegro.h>

#include "shell/fixed.h"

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

// Whether the pixel (x, y) lies inside the closed rectangle of `kind`.
bool is_visible(int kind, int x, int y);

// Inclusive overlap test of two Fixed boxes (corner and size).
bool boxes_overlap(Fixed x1, Fixed y1, Fixed w1, Fixed h1, Fixed x2, Fixed y2, Fixed w2, Fixed h2);

// A 2x2 block of `colour` at (x, y) when that pixel passes the screen test:
// sparks, debris, dots and radar marks.
void draw_dot(BITMAP *page, int x, int y, int colour);

// Centres the camera on the ship, kept inside the world. Called last in every
// frame and after each ship set-up.
void update_camera();

// Fills the page with the world, or the two space layers once in space.
// Called first in every frame.
void draw_background(BITMAP *page);

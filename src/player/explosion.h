// The ship's explosion: a cloud of sparks lasting 256 frames.
#pragma once

#include <allegro.h>

#include "state/fixed.h"

constexpr int MAX_PARTICLES = 3000;
constexpr int LAST_EXPLOSION_FRAME = 255;  // the ship is destroyed once explode_frame passes it
constexpr Fixed PARTICLE_GRAVITY = 48;

struct Particle {
    Fixed x, y;
    Fixed xspeed, yspeed;
};

extern Particle particles[MAX_PARTICLES];  // the sparks; the first `count` are in use
extern bool particles_started;             // the burst of this explosion is set up

// One frame of the explosion; ends it (SHIP_DESTROYED) after 256 calls.
// Called by update_ship while the ship is hit without a shield.
void update_explosion(BITMAP *page, int cam_x, int cam_y, int count, Fixed spread);

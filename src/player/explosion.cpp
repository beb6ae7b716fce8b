// The ship's explosion: a burst of sparks set up in one call, then moved,
// pulled down by gravity and drawn in darkening random colours for 255 more.
#include "player/explosion.h"

#include <cstdlib>

#include "audio/sfx.h"
#include "display/assets.h"
#include "player/ship.h"
#include "player/world.h"

Particle particles[MAX_PARTICLES];
bool particles_started = false;

namespace {

constexpr Fixed ZERO_SPEED_LENGTH = 16; // stands in for a zero speed's length
constexpr int LEFT_PAN = 10;            // the burst plays as a left and a right voice
constexpr int RIGHT_PAN = 245;

// A random speed component, uniform in -spread/2 .. spread/2 (raw Fixed).
Fixed random_component(Fixed spread) {
    return static_cast<Fixed>(random() % spread) - spread / 2;
}

// Sets up `count` sparks at the ship: a dense slow core and a thin fast fringe.
void start_burst(int count, Fixed spread) {
    play_sfx(SND_EXPLODE, LEFT_PAN, 700);
    for (int i = 0; i < count; ++i) {
        Particle &p = particles[i];
        p.x = ship.x;
        p.y = ship.y;
        p.xspeed = random_component(spread);
        p.yspeed = random_component(spread);
        const long r = random();
        Fixed length = fixsqrt(fixmul(p.xspeed, p.xspeed) + fixmul(p.yspeed, p.yspeed));
        if (length == 0) length = ZERO_SPEED_LENGTH;
        const Fixed k = fixmul(static_cast<Fixed>(r % (2L * spread)), length);
        p.xspeed = fixmul(p.xspeed, k);
        p.yspeed = fixmul(p.yspeed, k);
    }
    play_sfx(SND_EXPLODE, RIGHT_PAN, 900);
    particles_started = true;
}

// One random channel value, darker and coarser as the explosion ages.
int spark_channel(int mask) {
    return (rand() % 512) & mask;
}

// Moves every spark one frame and draws the ones on screen.
void move_and_draw(BITMAP *page, int cam_x, int cam_y, int count) {
    const int mask = 255 - ship.explode_frame / 2;
    for (int i = 0; i < count; ++i) {
        Particle &p = particles[i];
        p.x += p.xspeed;
        p.y += p.yspeed;
        p.yspeed += PARTICLE_GRAVITY;
        const int r = spark_channel(mask);
        const int g = spark_channel(mask);
        const int b = spark_channel(mask);
        const int colour = makecol(r, g, b);
        const int sx = to_screen(p.x, cam_x);
        const int sy = to_screen(p.y, cam_y);
        draw_dot(page, sx, sy, colour);
    }
}

} // namespace

// One frame of the ship's explosion. Called by update_ship while it is hit.
void update_explosion(BITMAP *page, int cam_x, int cam_y, int count, Fixed spread) {
    if (count > MAX_PARTICLES) count = MAX_PARTICLES;
    if (!particles_started) {
        start_burst(count, spread);
    } else {
        move_and_draw(page, cam_x, cam_y, count);
    }
    ++ship.explode_frame;
    if (ship.explode_frame > LAST_EXPLOSION_FRAME) {
        ship.state = SHIP_DESTROYED;
        particles_started = false;
    }
}

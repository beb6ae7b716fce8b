// The ship's explosion: a burst of sparks set up in one call, then moved,
// pulled down by gravity and drawn in darkening random colours for 255 more.
#include "player/explosion.h"

#include <cstdlib>

#include "audio/sfx.h"
#include "display/assets.h"
#include "player/ship.h"
#include "player/world.h"
#include "state/game_random.h"

Particle particles[MAX_PARTICLES];
bool particles_started = false;

namespace {

constexpr Fixed ZERO_SPEED_LENGTH = 16; // stands in for a zero speed's length
constexpr int LEFT_PAN = 10;            // the burst plays as a left and a right voice
constexpr int RIGHT_PAN = 245;

// A random speed component, uniform in -spread/2 .. spread/2 (raw Fixed).
Fixed random_component(Fixed spread) {
    return static_cast<Fixed>(game_random() % spread) - spread / 2;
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
        const long r = game_random();
        Fixed length = fixsqrt(fixmul(p.xspeed, p.xspeed) + fixmul(p.yspeed, p.yspeed));
        if (length == 0) length = ZERO_SPEED_LENGTH;
        const Fixed k = fixmul(static_cast<Fixed>(r % (2L * spread)), length);
        p.xspeed = fixmul(p.xspeed, k);
        p.yspeed = fixmul(p.yspeed, k);
    }
    play_sfx(SND_EXPLODE, RIGHT_PAN, 900);
    particles_started = true;
}

// One random channel value, darker and coarser as the explosion ages. The
// generator is never negative, so its remainder is taken unsigned: the same
// value without the sign fix-up, for three channels of 3000 sparks a frame.
int spark_channel(int mask) {
    return static_cast<int>(static_cast<unsigned>(game_random()) % 512u) & mask;
}

// The colour of a spark: makecol's, worked out inline at the 16-bit depth the
// game plays in, since the last ship's explosion colours 3000 sparks a frame.
int spark_colour(bool depth16, int r, int g, int b) {
    return depth16 ? makecol16(r, g, b) : makecol(r, g, b);
}

// Moves every spark one frame and draws the ones on screen.
void move_and_draw(BITMAP *page, int cam_x, int cam_y, int count) {
    const int mask = 255 - ship.explode_frame / 2;
    const bool depth16 = get_color_depth() == 16;
    const DotTarget target = dot_target(page);
    for (int i = 0; i < count; ++i) {
        Particle &p = particles[i];
        p.x += p.xspeed;
        p.y += p.yspeed;
        p.yspeed += PARTICLE_GRAVITY;
        const int r = spark_channel(mask);
        const int g = spark_channel(mask);
        const int b = spark_channel(mask);
        const int colour = spark_colour(depth16, r, g, b);
        const int sx = to_screen(p.x, cam_x);
        const int sy = to_screen(p.y, cam_y);
        draw_dot(target, sx, sy, colour);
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

// The ten humanoids: set-up at each level start, walking, running, falling,
// drawing and the count of those still in play.
#include "player/humanoid.h"

#include <cstdio>
#include <cstdlib>

#include "display/assets.h"
#include "player/world.h"
#include "state/game_random.h"
#include "state/game_state.h"

Alien humanoids[NUM_HUMANOIDS];

namespace {

constexpr int ANIM_FRAMES = 40; // animation counter period; sprite frame = frame / 10
constexpr int ANIM_PER_SPRITE = 10;
constexpr Fixed EDGE_LOW = to_fixed(32); // humanoids turn back this far from the edges
constexpr Fixed EDGE_HIGH_X = to_fixed(1568);
constexpr Fixed EDGE_HIGH_Y = to_fixed(1168);
constexpr int BOUNCE_PUSH = 4;      // steps pushed back inside after a bounce
constexpr Fixed FALL_STEP = 0x8000; // half a pixel per frame of fall
constexpr Fixed WORLD_FIXED_W = to_fixed(WORLD_W);
constexpr Fixed WORLD_FIXED_H = to_fixed(WORLD_H);

// Reverses a coordinate's speed at the edge band and pushes it back inside.
void bounce(Fixed &pos, Fixed &speed, Fixed high) {
    if (pos < EDGE_LOW || pos > high) {
        speed = -speed;
        pos += BOUNCE_PUSH * speed;
    }
}

// One walking step: move, bounce, animate and wrap around the world.
void walk(Alien &h) {
    h.x += h.xspeed;
    bounce(h.x, h.xspeed, EDGE_HIGH_X);
    h.y += h.yspeed;
    bounce(h.y, h.yspeed, EDGE_HIGH_Y);
    h.frame = (h.frame + 1) % ANIM_FRAMES;
    h.x = (h.x + WORLD_FIXED_W) % WORLD_FIXED_W;
    h.y = (h.y + WORLD_FIXED_H) % WORLD_FIXED_H;
}

// Draws a humanoid whose sprite may show on screen.
void draw_humanoid(BITMAP *page, const Alien &h, int cam_x, int cam_y) {
    const int sx = to_screen(h.x, cam_x);
    const int sy = to_screen(h.y, cam_y);
    if (is_visible(VIS_SPRITE, sx, sy))
        draw_frame(page, SPR_HUMANOID, sx, sy, h.frame / ANIM_PER_SPRITE);
}

} // namespace

// Places every humanoid anew and puts back into play those the level hands
// back (all with restore, else the running and seized ones), printing an "H"
// for each. Called at every level (re)start, before the ship is set up.
void setup_humanoids(int restore) {
    for (Alien &h : humanoids) {
        h.x = to_fixed(game_random() % 1344 + 128);
        h.y = to_fixed(game_random() % 944 + 128);
        h.xspeed = game_random() % 8192 - 4096;
        h.yspeed = game_random() % 8192 - 4096;
        h.frame = game_random() % ANIM_FRAMES;
        if (restore != 0 || h.state == HUMAN_RUNNING || h.state == HUMAN_SEIZED) {
            in_space = 0;
            h.state = HUMAN_WALKING;
            fputs("H", stdout);
        }
    }
    fputs("\n", stdout);
}

// Moves and draws the humanoids; returns how many are still in play. Called
// every frame right after the background.
int update_humanoids(BITMAP *page, int cam_x, int cam_y) {
    int count = 0;
    for (int i = 0; i < NUM_HUMANOIDS; i++) {
        Alien &h = humanoids[i];
        switch (h.state) {
        case HUMAN_RUNNING:
            // Two extra steps and two extra animation frames ahead of the walk.
            h.x += 2 * h.xspeed;
            h.y += 2 * h.yspeed;
            h.frame = ((h.frame + 1) % ANIM_FRAMES + 1) % ANIM_FRAMES;
            [[fallthrough]];
        case HUMAN_WALKING:
            walk(h);
            draw_humanoid(page, h, cam_x, cam_y);
            count++;
            break;
        case HUMAN_SEIZED:
            count++; // its lander draws it
            break;
        case HUMAN_FALLING:
            if (h.altitude <= 0) {
                printf("humanoid %d back on ground\n", i);
                h.state = HUMAN_RUNNING;
            } else {
                h.altitude--;
                h.y += FALL_STEP;
            }
            draw_humanoid(page, h, cam_x, cam_y);
            count++;
            break;
        default: // dead, or any state past it
            break;
        }
    }
    return count;
}

// Drops the humanoid a destroyed lander carried at the lander's place; it
// falls for 36 frames. Called by the alien hit code and the Organic Blast.
void drop_humanoid(int index, Fixed x, Fixed y) {
    if (index < 0 || index >= NUM_HUMANOIDS) return;
    Alien &h = humanoids[index];
    h.x = x;
    h.y = y;
    h.altitude = HUMAN_FALL_FRAMES;
    h.state = HUMAN_FALLING;
}

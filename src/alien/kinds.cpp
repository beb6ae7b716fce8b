// The behaviour of every alien that is not a lander: mutants, baiters, bits,
// pods, podlets and the boss. Each steers by turning toward a point behind the
// ship (a bit toward the ship itself) and keeps its state until destroyed.
#include <cstdio>
#include <cstdlib>

#include "alien/alien.h"
#include "alien/behaviour.h"
#include "alien/level_table.h"
#include "audio/sfx.h"
#include "display/assets.h"
#include "player/ship.h"
#include "player/world.h"
#include "state/game_random.h"
#include "state/game_state.h"

namespace {

constexpr Fixed BAITER_TURN = to_fixed(4);
constexpr Fixed BIT_TURN = to_fixed(8);
constexpr Fixed BOSS_TURN = to_fixed(4);
constexpr int BAITER_TIMER_SPREAD = 100; // random frames added to a baiter's steering period
constexpr int BAITER_TIMER_STEP = 16;    // a baiter's timer falls this much per frame
constexpr int BAITER_WARN_PAUSE = 18;    // pause left when a resting baiter sounds again
constexpr int BIT_TIMER_SPREAD = 20;
constexpr int BIT_STEP_PAUSE = 8;      // a bit creeps one pixel every ninth frame
constexpr int POD_WANDER_PERIOD = 100; // frames between a pod's new random points
constexpr Fixed POD_XSPEED = 73728;    // 1.125 pixels per frame
constexpr Fixed POD_YSPEED = FIX_ONE;
constexpr int PODLET_TIMER_STEP = 4;
constexpr int BOSS_TIMER_SPREAD = 50;
constexpr int BOSS_TIMER_STEP = 20;
constexpr int BOSS_STOP_CHANCE = 100; // one frame in a hundred on screen
constexpr int BOSS_STOP_FRAMES = 100;

// The point `lead` frames of travel behind the ship, x then y. Used by the steering kinds.
Fixed aim_x(int lead) {
    return ship.x - lead * ship.xspeed;
}
Fixed aim_y(int lead) {
    return ship.y - lead * ship.yspeed;
}

// Adds the alien's speed and wraps it around the world.
void move_wrapped(Alien &a) {
    a.x = (a.x + a.xspeed + to_fixed(WORLD_W)) % to_fixed(WORLD_W);
    a.y = (a.y + a.yspeed + to_fixed(WORLD_H)) % to_fixed(WORLD_H);
}

// Speed of `scale` pixels per frame along the alien's heading.
void speed_from_angle(Alien &a, int scale) {
    a.xspeed = scale * fixcos(a.angle);
    a.yspeed = scale * fixsin(a.angle);
}

// Only a lander opens a portal; any other kind reports one that is open.
void check_portal_idle(int slot, const char *kind) {
    if (warps[slot].state != WARP_IDLE) {
        printf("ERR: %s %d - warp state=%d\n", kind, slot, warps[slot].state);
    }
}

} // namespace

// MUTATED: turns toward the point behind the ship every frame and races at
// twice its stored speed (the shared move adds it once more), shivering.
void mutant_step(int slot, const View &v) {
    Alien &a = aliens[slot];
    steer_toward(a, aim_x(AIM_LEAD_FRAMES), aim_y(AIM_LEAD_FRAMES), ALIEN_TURN_RATE);
    speed_from_angle(a, 2);
    a.x += a.xspeed;
    a.y += a.yspeed;
    a.frame = (a.frame + 1) % 160;
    move_and_shadow(slot, v);
    const int sx = to_screen(a.x, v.cam_x);
    const int sy = to_screen(a.y, v.cam_y);
    draw_frame(v.page, SPR_MUTANT, sx + (a.frame & 3), sy, a.frame / 40);
    if (is_visible(VIS_NEAR, sx, sy) && ((sx + sy) & 63) == 0) {
        play_sfx(SND_ELECTRIC, pan_from_screen_x(sx), 4 * a.frame + 1000);
    }
}

// BAITER: re-aims every few frames, flies fast with wrap-around and hangs
// still after firing.
void baiter_step(int slot, const View &v) {
    Alien &a = aliens[slot];
    if (warps[slot].state != WARP_IDLE) alien_fault("landers", __LINE__);
    if (a.timer <= 0) {
        steer_toward(a, aim_x(AIM_LEAD_FRAMES), aim_y(AIM_LEAD_FRAMES), BAITER_TURN);
        a.timer = a.timer_reload + game_random() % BAITER_TIMER_SPREAD;
    }
    speed_from_angle(a, 4);
    a.timer -= BAITER_TIMER_STEP;
    if (a.pause > 0) {
        --a.pause;
    } else {
        move_wrapped(a);
    }
    const int sx = to_screen(a.x, v.cam_x);
    const int sy = to_screen(a.y, v.cam_y);
    if (!is_visible(VIS_SCREEN, sx, sy)) return;
    a.frame = (a.frame + 1) % 20;
    draw_frame(v.page, SPR_BAITER, sx, sy, a.frame / 5);
    if (a.frame == 0) play_sfx(SND_ALIEN1, pan_from_screen_x(sx), 3000);
    if (a.pause == BAITER_WARN_PAUSE) play_sfx(SND_ALIEN3, pan_from_screen_x(sx), 1400);
}

// BIT: a slow mine that turns toward the ship and creeps a pixel at a time.
void bit_step(int slot, const View &v) {
    Alien &a = aliens[slot];
    check_portal_idle(slot, "bit");
    if (a.timer <= 0) {
        steer_toward(a, ship.x, ship.y, BIT_TURN);
        a.timer = a.timer_reload + game_random() % BIT_TIMER_SPREAD;
    }
    speed_from_angle(a, 1);
    --a.timer;
    if (a.pause > 0) {
        --a.pause;
    } else {
        move_wrapped(a);
        a.pause = BIT_STEP_PAUSE;
    }
    const int sx = to_screen(a.x, v.cam_x);
    const int sy = to_screen(a.y, v.cam_y);
    if (!is_visible(VIS_SCREEN, sx, sy)) return;
    a.frame = (a.frame + 1) % 20;
    draw_frame(v.page, SPR_BIT, sx, sy, a.frame / 5);
}

// POD: wanders toward a new random point of the world every 100 frames.
void pod_step(int slot, const View &v) {
    Alien &a = aliens[slot];
    check_portal_idle(slot, "pod");
    if (a.timer <= 0) {
        const Fixed px = to_fixed(game_random() % WORLD_W);
        const Fixed py = to_fixed(game_random() % WORLD_H);
        a.xspeed = toward(a.x, px, POD_XSPEED, a.xspeed);
        a.yspeed = toward(a.y, py, POD_YSPEED, a.yspeed);
        a.timer = POD_WANDER_PERIOD;
    }
    move_wrapped(a);
    --a.timer;
    const int sx = to_screen(a.x, v.cam_x);
    const int sy = to_screen(a.y, v.cam_y);
    if (!is_visible(VIS_SCREEN, sx, sy)) return;
    a.frame = (a.frame + 1) % 4;
    draw_frame(v.page, SPR_POD, sx, sy, a.frame);
    if (((sx + sy) & 31) == 0) play_sfx(SND_ALIEN1, pan_from_screen_x(sx), 1200);
}

// PODLET: fast chaser that holds its first heading for a while; its life runs
// down so that it cannot be shot in its first frames.
void podlet_step(int slot, const View &v) {
    Alien &a = aliens[slot];
    check_portal_idle(slot, "podlet");
    if (a.life > 0) --a.life;
    if (a.timer <= 0) {
        steer_toward(a, aim_x(PODLET_LEAD_FRAMES), aim_y(PODLET_LEAD_FRAMES), ALIEN_TURN_RATE);
        a.timer = current_spec().search_period;
    }
    speed_from_angle(a, 4);
    a.x += a.xspeed;
    a.y += a.yspeed;
    a.timer -= PODLET_TIMER_STEP;
    const int sx = to_screen(a.x, v.cam_x);
    const int sy = to_screen(a.y, v.cam_y);
    if (!is_visible(VIS_NEAR, sx, sy)) return;
    if (((sx + sy) & 31) == 0) play_sfx(SND_PODLET, pan_from_screen_x(sx), 1200);
    if (!is_visible(VIS_SPRITE, sx, sy)) return;
    a.frame = (a.frame + 1) % 160;
    draw_frame(v.page, SPR_PODLET, sx, sy, a.frame / 40);
}

// BOSS: steers toward the point behind the ship and now and then stops on
// screen for a while. Its firing boost is in the fire step.
void boss_step(int slot, const View &v) {
    Alien &a = aliens[slot];
    check_portal_idle(slot, "boss");
    if (a.timer <= 0) {
        steer_toward(a, aim_x(AIM_LEAD_FRAMES), aim_y(AIM_LEAD_FRAMES), BOSS_TURN);
        a.timer = a.timer_reload + game_random() % BOSS_TIMER_SPREAD;
    }
    speed_from_angle(a, 4);
    a.timer -= BOSS_TIMER_STEP;
    if (a.pause <= 0) {
        a.x += a.xspeed;
        a.y += a.yspeed;
    } else {
        --a.pause;
    }
    const int sx = to_screen(a.x, v.cam_x);
    const int sy = to_screen(a.y, v.cam_y);
    if (is_visible(VIS_SCREEN, sx, sy) && game_random() % BOSS_STOP_CHANCE == 0) {
        a.pause = BOSS_STOP_FRAMES;
    }
    a.frame = (a.frame + 1) % 20;
    draw_frame(v.page, SPR_BOSS, sx, sy, a.frame / 5);
    if (a.frame == 0) play_sfx(SND_ALIEN1, pan_from_screen_x(sx), 600);
}

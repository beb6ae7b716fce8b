// The per-frame alien update and the lander's life: warp-in, the hunt for a
// humanoid, the descent and grab, the climb and the flight to the warp portal.
#include "alien/landers.h"

#include <cstdlib>

#include "alien/alien.h"
#include "alien/behaviour.h"
#include "alien/level_table.h"
#include "alien/waves.h"
#include "audio/sfx.h"
#include "display/assets.h"
#include "player/humanoid.h"
#include "player/ship.h"
#include "player/world.h"
#include "state/game_random.h"
#include "state/game_state.h"

int fire_gate = 0;

namespace {

constexpr int FIRE_GATE_SCALE = 160;         // fire gate modulus = retarget_period x 160
constexpr int WARP_SOUND_PHASE = 100;        // warp-in phase at which the sound plays
constexpr int PORTAL_FULL_SIZE = 255;        // portal growth counter at full size
constexpr int MAX_ALTITUDE = 18;             // a lander's altitude counter when up
constexpr int CARRY_ALTITUDE = 17;           // altitude at which a lander starts carrying
constexpr int TARGET_NONE_SCORE = 99999;     // target score to beat
constexpr Fixed HOVER_HEIGHT = to_fixed(35); // a lander aims 35 pixels above its humanoid
constexpr Fixed TARGET_SPEED_JITTER = 32768; // up to half a pixel per frame more per axis
constexpr Fixed DESCENT_X_WINDOW = 131071;   // under 2 pixels across
constexpr Fixed DESCENT_Y_HIGH = -2424831;   // more than 33 pixels above...
constexpr Fixed DESCENT_Y_LOW = -2162689;    // ...and less than 37
constexpr Fixed GRAB_DISTANCE = to_fixed(2); // a grab needs less than 2 pixels on both axes
constexpr Fixed DESCENT_XSPEED = FIX_ONE;    // steering onto the humanoid
constexpr Fixed DESCENT_YSPEED = FIX_ONE / 2;
constexpr Fixed PORTAL_TURN = to_fixed(32); // an eighth of a turn per frame
constexpr int PORTAL_BOX_INSET = 2;         // the portal's catch box inside its cell
constexpr int PORTAL_BOX_SIZE = 12;

// What the behaviour table runs for each state.
using Behaviour = void (*)(int slot, const View &v);

// The free slot and the two reserved states do nothing.
void idle_step(int, const View &) {}

constexpr Behaviour BEHAVIOURS[NUM_ALIEN_STATES] = {
    idle_step,       // INACTIVE
    warping_step,    // WARPING
    searching_step,  // SEARCHING
    idle_step,       // SPOTTED: reserved
    descending_step, // DESCENDING
    ascending_step,  // ASCENDING
    abducting_step,  // ABDUCTING
    idle_step,       // AGGRESSIVE: reserved
    mutant_step,     // MUTATED
    baiter_step,     // BAITER
    bit_step,        // BIT
    pod_step,        // POD
    podlet_step,     // PODLET
    boss_step,       // BOSS
    exploding_step,  // EXPLODING
    dead_step,       // DEAD
};
static_assert(sizeof(BEHAVIOURS) / sizeof(BEHAVIOURS[0]) == NUM_ALIEN_STATES);

// Like toward(), but each step adds its own random jitter (drawn only when
// the lander is not level on that axis).
Fixed toward_jittered(Fixed from, Fixed target, Fixed base, Fixed old) {
    if (from < target) return base + game_random() % TARGET_SPEED_JITTER;
    if (from > target) return -(base + game_random() % TARGET_SPEED_JITTER);
    return old;
}

// Whether a humanoid walks or runs: the only ones a lander may go for.
bool humanoid_on_foot(int index) {
    const int s = humanoids[index].state;
    return s == HUMAN_WALKING || s == HUMAN_RUNNING;
}

// Once no humanoid is left every lander turns into a mutant.
void mutate_in_space(Alien &a) {
    if (in_space) a.state = MUTATED;
}

// A lander that gives up or rises empty searches again with no target.
void forget_humanoid(Alien &a) {
    a.seized = -1;
    a.track = -1;
}

// The humanoid is carried off through the portal and the lander mutates.
void deliver_at_portal(int slot, int sx) {
    Alien &a = aliens[slot];
    if (a.seized != -1) humanoids[a.seized].state = HUMAN_DEAD;
    play_sfx(SND_WARP_CREATED, pan_from_screen_x(sx), 1750);
    play_sfx(SND_SCREAM, pan_from_screen_x(sx), 500);
    a.state = MUTATED;
    a.life = current_level / 3 + 1;
    a.timer_reload = current_spec().retarget_period;
    forget_humanoid(a);
    warps[slot].state = WARP_IDLE;
}

// Eight 2 x 2 sparks closing in on a lander warping in.
void draw_warp_sparkle(const View &v, int sx, int sy, int t) {
    const int colour = makecol(t, 255 - t, t);
    const int points[8][2] = {{sx + t, sy},     {sx - t, sy},     {sx, sy + t},
                              {sx, sy - t},     {sx + t, sy + t}, {sx + t, sy - t},
                              {sx - t, sy + t}, {sx - t, sy - t}};
    for (const auto &p : points) draw_dot(v.page, p[0], p[1], colour);
}

// A growing portal: the first frame of the strip scaled about its centre.
void draw_opening_portal(const View &v, int px, int py, int size) {
    BITMAP *strip = sprite_table[SPR_WARP].bitmap;
    const int side = size / 8;
    if (strip == nullptr || side <= 0) return;
    const int offset = 16 - size / 16;
    masked_stretch_blit(strip, v.page, 0, 0, sprite_table[SPR_WARP].frame_width, strip->h,
                        px + offset, py + offset, side, side);
}

} // namespace

// One frame of every alien; returns the live count. Called by the frame loop.
int landers(BITMAP *page, int cam_x, int cam_y) {
    const View v{page, cam_x, cam_y};
    fire_gate = game_random() % (current_spec().retarget_period * FIRE_GATE_SCALE);
    baiter_timer_step();
    ShotColumns shots;
    index_ship_shots(shots);
    int live = 0;
    for (int slot = 0; slot < MAX_ALIENS; ++slot) {
        update_portal(slot, v);
        if (state_is_live(aliens[slot].state)) ++live;
        run_behaviour(slot, v);
        if (state_is_active(aliens[slot].state)) {
            const bool destroyed = test_ship_shots(slot, v, shots);
            if (!destroyed && state_is_active(aliens[slot].state)) test_ship_collision(slot, v);
        }
        fire_step(slot, v);
    }
    wave_rule(live);
    return live;
}

// Runs the behaviour of the slot's state; an unknown state does nothing.
void run_behaviour(int slot, const View &v) {
    const int state = aliens[slot].state;
    if (state < 0 || state >= NUM_ALIEN_STATES) return;
    BEHAVIOURS[state](slot, v);
}

// Grows, animates and draws a slot's portal. Called by landers for every slot.
void update_portal(int slot, const View &v) {
    WarpPortal &w = warps[slot];
    const int px = to_screen(w.x, v.cam_x);
    const int py = to_screen(w.y, v.cam_y);
    if (w.state == WARP_OPENING) {
        if (w.size > PORTAL_FULL_SIZE) {
            w.size = 0;
            w.state = WARP_OPEN;
        } else {
            ++w.size;
        }
        if (is_visible(VIS_SCREEN, px, py)) {
            draw_opening_portal(v, px, py, w.size);
            w.frame = 0;
        }
    } else if (w.state == WARP_OPEN) {
        if (is_visible(VIS_SCREEN, px, py)) {
            w.frame = (w.frame + 1) % 8;
            draw_frame(v.page, SPR_WARP, px, py, w.frame / 2);
        }
    }
}

// Moves an alien by its speed and draws its shadow below it.
void move_and_shadow(int slot, const View &v) {
    Alien &a = aliens[slot];
    a.x += a.xspeed;
    a.y += a.yspeed;
    const int sx = to_screen(a.x, v.cam_x);
    const int sy = to_screen(a.y, v.cam_y);
    BITMAP *shadow = sprite_table[SPR_SHADOW].bitmap;
    if (shadow == nullptr || in_space || ship.state == SHIP_HIT) return;
    if (!is_visible(VIS_SPRITE, sx, sy)) return;
    draw_trans_sprite(v.page, shadow, sx, sy + a.altitude + 8);
}

// WARPING: counts down, sparkles, sounds once and then starts searching.
void warping_step(int slot, const View &v) {
    Alien &a = aliens[slot];
    if (a.phase > 0) a.phase -= 2;
    const int sx = to_screen(a.x, v.cam_x);
    const int sy = to_screen(a.y, v.cam_y);
    if (a.phase == 0) {
        a.state = SEARCHING;
    } else if (a.phase < WARP_SOUND_PHASE) {
        draw_warp_sparkle(v, sx, sy, a.phase);
    } else if (a.phase == WARP_SOUND_PHASE) {
        play_sfx(SND_WARP_CREATED, pan_from_screen_x(sx), 2500 + 32 * slot);
    }
}

// SEARCHING: widens its search when few aliens are left, looks for a
// humanoid every timer period and otherwise heads diagonally for the ship.
void searching_step(int slot, const View &v) {
    Alien &a = aliens[slot];
    if (live_aliens < 3) a.radius += FIX_ONE;
    if (--a.timer <= 0) {
        a.timer = a.timer_reload;
        if (select_target(slot, v) == -1) {
            const Fixed chase = current_spec().chase_speed;
            a.xspeed = toward(a.x, ship.x, chase, a.xspeed);
            a.yspeed = toward(a.y, ship.y, chase, a.yspeed);
        }
    }
    a.frame = (a.frame + 1) % 160;
    move_and_shadow(slot, v);
    draw_frame(v.page, SPR_LANDER, to_screen(a.x, v.cam_x), to_screen(a.y, v.cam_y), a.frame / 40);
    mutate_in_space(a);
}

// The lander's target search: the humanoid in reach with the lowest score
// (pixels across times pixels up or down), looked at from slot % 10 on.
int select_target(int slot, const View &v) {
    Alien &a = aliens[slot];
    int best = -1;
    int best_score = TARGET_NONE_SCORE;
    for (int k = 0; k < NUM_HUMANOIDS; ++k) {
        const int i = (slot % NUM_HUMANOIDS + k) % NUM_HUMANOIDS;
        if (!humanoid_on_foot(i)) continue;
        const Fixed dx = abs(a.x - humanoids[i].x);
        if (dx >= a.radius) continue;
        const Fixed dy = a.y - humanoids[i].y;
        if (abs(dy + HOVER_HEIGHT) >= a.radius) continue;
        const int score = (dx >> 16) * (abs(dy) >> 16);
        if (score < best_score) {
            best_score = score;
            best = i;
        }
    }
    if (best < 0) return -1;
    Alien &h = humanoids[best];
    const Fixed approach = current_spec().approach_speed;
    a.xspeed = toward_jittered(a.x, h.x, approach, a.xspeed);
    a.yspeed = toward_jittered(a.y, h.y - HOVER_HEIGHT, approach, a.yspeed);
    h.state = HUMAN_RUNNING;
    a.timer_reload = current_spec().retarget_period;
    a.track = best;
    const Fixed dy = a.y - h.y;
    if (abs(a.x - h.x) <= DESCENT_X_WINDOW && dy >= DESCENT_Y_HIGH && dy <= DESCENT_Y_LOW &&
        a.state != DESCENDING) {
        play_sfx(SND_HUMAN_SEIZED, pan_from_screen_x(to_screen(a.x, v.cam_x)), 1000);
        a.state = DESCENDING;
    }
    return best;
}

// DESCENDING: drops onto its humanoid and grabs it, or gives up when the
// humanoid is gone or out of reach.
void descending_step(int slot, const View &v) {
    Alien &a = aliens[slot];
    clear_bad_humanoid_index(a.track, "landers", __LINE__);
    if (a.track == -1 || !humanoid_on_foot(a.track) || abs(a.x - humanoids[a.track].x) >= a.radius ||
        abs(a.y - humanoids[a.track].y) >= a.radius) {
        a.state = ASCENDING;
        forget_humanoid(a);
    } else {
        Alien &h = humanoids[a.track];
        a.xspeed = toward(a.x, h.x, DESCENT_XSPEED, a.xspeed);
        a.yspeed = toward(a.y, h.y, DESCENT_YSPEED, a.yspeed);
        if (abs(a.x - h.x) < GRAB_DISTANCE && abs(a.y - h.y) < GRAB_DISTANCE) {
            play_sfx(SND_SCREAM, pan_from_screen_x(to_screen(h.x, v.cam_x)), 1200);
            h.state = HUMAN_SEIZED;
            a.seized = a.track;
            a.state = ASCENDING;
        }
    }
    if (a.altitude > 0) --a.altitude;
    a.timer = a.timer_reload;
    move_and_shadow(slot, v);
    draw_frame(v.page, SPR_LANDER_DESCENT, to_screen(a.x, v.cam_x), to_screen(a.y, v.cam_y),
               (MAX_ALTITUDE - a.altitude) / 5);
    mutate_in_space(a);
}

// ASCENDING: rises to carrying height, then carries its humanoid off or, empty,
// searches again.
void ascending_step(int slot, const View &v) {
    Alien &a = aliens[slot];
    if (a.altitude <= CARRY_ALTITUDE) {
        ++a.altitude;
        a.xspeed = 0;
        a.yspeed = -FIX_ONE;
    } else if (a.seized == -1) {
        a.state = SEARCHING;
        forget_humanoid(a);
    }
    move_and_shadow(slot, v);
    const int sx = to_screen(a.x, v.cam_x);
    const int sy = to_screen(a.y, v.cam_y);
    if (a.seized == -1) {
        draw_frame(v.page, SPR_LANDER_DESCENT, sx, sy, (MAX_ALTITUDE - a.altitude) / 5);
    } else {
        draw_frame(v.page, SPR_LANDER_ASCENT, sx, sy, a.altitude / 5);
    }
    if (a.altitude == CARRY_ALTITUDE) {
        if (a.seized == -1) {
            a.state = SEARCHING;
            forget_humanoid(a);
        } else {
            a.state = ABDUCTING;
        }
    }
    mutate_in_space(a);
}

// ABDUCTING: zigzags toward its portal; reaching it the humanoid is lost and
// the lander becomes a mutant.
void abducting_step(int slot, const View &v) {
    Alien &a = aliens[slot];
    WarpPortal &w = warps[slot];
    clear_bad_humanoid_index(a.seized, "landers", __LINE__);
    if (w.state == WARP_IDLE) w.state = WARP_OPENING;
    steer_toward(a, w.x, w.y, PORTAL_TURN);
    a.xspeed = fixcos(a.angle);
    a.yspeed = fixsin(a.angle);
    const int sx = to_screen(a.x, v.cam_x);
    if (boxes_overlap(w.x + to_fixed(PORTAL_BOX_INSET), w.y + to_fixed(PORTAL_BOX_INSET),
                      to_fixed(PORTAL_BOX_SIZE), to_fixed(PORTAL_BOX_SIZE), a.x + a.box_x,
                      a.y + a.box_y, a.box_w, a.box_h)) {
        deliver_at_portal(slot, sx);
    }
    move_and_shadow(slot, v);
    BITMAP *carrier = sprite_table[SPR_LANDER_ABDUCTING].bitmap;
    if (carrier != nullptr) {
        draw_sprite(v.page, carrier, to_screen(a.x, v.cam_x), to_screen(a.y, v.cam_y));
    }
    mutate_in_space(a);
}

// Alien fire, hits and explosions: the ship's shots against every alien and
// the humanoid a lander carries, aliens ramming the ship, the fire step, the
// debris of a destroyed alien and the points each kill is worth.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "alien/alien.h"
#include "alien/behaviour.h"
#include "alien/landers.h"
#include "alien/level_table.h"
#include "alien/waves.h"
#include "audio/sfx.h"
#include "display/assets.h"
#include "player/alien_shots.h"
#include "player/humanoid.h"
#include "player/ship.h"
#include "player/shot.h"
#include "player/world.h"
#include "state/game_random.h"
#include "state/game_state.h"

namespace {

// Points for destroying an alien with a shot, by the state it was in; only
// active states are shot at, so the table starts at FIRST_ACTIVE_STATE.
constexpr int SHOT_KILL_POINTS[NUM_ACTIVE_STATES] = {
    250,  // SEARCHING
    250,  // SPOTTED
    250,  // DESCENDING
    250,  // ASCENDING with no humanoid held
    250,  // ABDUCTING with no humanoid held
    250,  // AGGRESSIVE
    125,  // MUTATED
    62,   // BAITER
    125,  // BIT
    125,  // POD: its podlets burst out
    250,  // PODLET
    4000, // BOSS
};
static_assert(sizeof(SHOT_KILL_POINTS) / sizeof(SHOT_KILL_POINTS[0]) == NUM_ACTIVE_STATES);

// The other awards of a fight with the aliens. Shooting the humanoid a lander
// carries is worth nothing.
enum Award {
    AWARD_SURVIVED_HIT, // a shot hits an alien without destroying it
    AWARD_CARRIER_SHOT, // a shot destroys a lander holding a humanoid
    AWARD_RAM_BIG,      // a pod or a lander holding a humanoid touches the ship
    AWARD_RAM_OTHER,    // any other alien touches the ship
    NUM_AWARDS
};

constexpr int AWARD_POINTS[NUM_AWARDS] = {
    125, // AWARD_SURVIVED_HIT
    500, // AWARD_CARRIER_SHOT
    500, // AWARD_RAM_BIG
    250, // AWARD_RAM_OTHER
};
static_assert(sizeof(AWARD_POINTS) / sizeof(AWARD_POINTS[0]) == NUM_AWARDS);

constexpr int DEBRIS_LAST_PHASE = 20;   // debris spreads for phases 0..20
constexpr Fixed SHOT_BOX = to_fixed(3); // a ship's shot is a 3 x 3 box
constexpr int CARRIED_X = 5, CARRIED_Y = 9, CARRIED_W = 5, CARRIED_H = 10;
constexpr int BOSS_BOOST_ODDS = 30;     // the boss opens the gate when game_random() % 30 < level + 3
constexpr int POD_HOMING_ODDS = 19;     // a pod fires a homing shot when game_random() % 19 < 2 x level
constexpr int SHOT_JITTER = 30;         // r = game_random() % 30 - 15, in tenths of a pixel
constexpr double SHOT_BASE_SPEED = 1.8; // pixels per frame toward the ship
constexpr Fixed SHIP_SPOT_DX = 70;      // raw units: an alien this close to the ship's own
constexpr Fixed SHIP_SPOT_DY = 30;      // spot on both axes holds fire
constexpr int BAITER_FIRE_PAUSE = 45;

// Lowers a life counter that is still above 0.
void wear(int &life) {
    if (life > 0) --life;
}

// The alien turns into debris spreading along (xspeed, yspeed), a pixel per
// pixel of speed.
void start_explosion(Alien &a, Fixed xspeed, Fixed yspeed) {
    explode_alien(a, xspeed >> 16, (-xspeed) >> 16, yspeed >> 16, (-yspeed) >> 16);
}

// The ship's shot hits the humanoid hanging below a carrying lander: the
// humanoid dies and the lander goes back to searching.
void shoot_carried_humanoid(int slot, Shot &s, const View &v) {
    Alien &a = aliens[slot];
    play_sfx(SND_SCREAM, pan_from_screen_x(to_screen(s.x, v.cam_x)), 400);
    humanoids[a.seized].state = HUMAN_DEAD;
    a.state = SEARCHING;
    a.timer_reload = current_spec().retarget_period;
    a.seized = -1;
    warps[slot].state = WARP_IDLE;
    s.life = 0;
}

// While a ship's shot flies, a lander lets go of a humanoid it only tracks;
// that humanoid runs, unless it is already carried, falling or dead.
void release_target(Alien &a) {
    clear_bad_humanoid_index(a.track, "landers", __LINE__);
    if (a.track == -1) return;
    Alien &h = humanoids[a.track];
    if (h.state == HUMAN_WALKING || h.state == HUMAN_RUNNING) h.state = HUMAN_RUNNING;
    a.track = -1;
}

// The alien takes the shot but lives: knocked along the shot's path.
void survive_hit(Alien &a, const Shot &s, const View &v) {
    add_score(AWARD_POINTS[AWARD_SURVIVED_HIT]);
    a.x += s.xspeed >> 1;
    a.y += s.yspeed >> 1;
    wear(a.life);
    play_sfx(SND_REBOUND_3, pan_from_screen_x(to_screen(ship.x, v.cam_x)), 1400);
}

// The shot destroys the alien: sound, the kind's points, then debris.
void destroy_by_shot(int slot, const Shot &s, const View &v) {
    Alien &a = aliens[slot];
    const int pan = pan_from_screen_x(to_screen(a.x, v.cam_x));
    play_sfx(SND_ALIEN_EXPLODE, pan, 1200 + 16 * slot);
    if (holds_humanoid(a)) {
        release_humanoid(a);
        wear(a.life);
        play_sfx(SND_ALIEN4, pan, 500);
        add_score(AWARD_POINTS[AWARD_CARRIER_SHOT]);
    } else {
        add_score(SHOT_KILL_POINTS[a.state - FIRST_ACTIVE_STATE]);
        if (a.state == POD) create_podlets(a.x, a.y);
        if (a.state == BOSS) play_sfx(SND_ALIEN_EXPLODE, pan, 800);
    }
    start_explosion(a, s.xspeed, s.yspeed);
}

// Whether the alien stands anywhere but on the ship's own spot (to within a
// thousandth of a pixel), the one place from which it holds fire.
bool off_ship_spot(const Alien &a) {
    return abs(a.x - ship.x) > SHIP_SPOT_DX || abs(a.y - ship.y) > SHIP_SPOT_DY;
}

// Whether the alien in `slot` may fire this frame.
bool may_fire(int slot) {
    const Alien &a = aliens[slot];
    const Fixed range = current_spec().fire_range;
    return ship.state == SHIP_FLYING && is_visible(VIS_WORLD, a.x >> 16, a.y >> 16) &&
           state_is_active(a.state) && (fire_gate < slot || in_space) &&
           alien_shots[slot].life <= 0 && abs(a.x - ship.x) < range && abs(a.y - ship.y) < range &&
           off_ship_spot(a);
}

// Speed of a new shot along one axis: 1.8 pixels per frame toward the ship
// plus the shared jitter q, or the slot's old speed when level with the ship.
Fixed shot_speed(Fixed from, Fixed target, double q, Fixed old) {
    if (from < target) return ftofix(q + SHOT_BASE_SPEED);
    if (from > target) return ftofix(q - SHOT_BASE_SPEED);
    return old;
}

// Fills the alien's shot slot with a shot aimed at the ship.
void fire_shot(int slot, const View &v) {
    Alien &a = aliens[slot];
    Shot &s = alien_shots[slot];
    play_sfx(SND_LANDER_FIRE, pan_from_screen_x(to_screen(a.x, v.cam_x)), 1000);
    const int r = game_random() % SHOT_JITTER - SHOT_JITTER / 2;
    const float q_single = static_cast<float>(r) / 10.0f;
    const double q = q_single;
    s.xspeed = shot_speed(a.x, ship.x, q, s.xspeed);
    s.yspeed = shot_speed(a.y, ship.y, q, s.yspeed);
    s.x = a.x + s.xspeed;
    s.y = a.y + s.yspeed;
    s.life = current_spec().shot_life;
    s.kind = ALIENSHOT_STRAIGHT;
    if ((game_random() & 7) == 0) s.kind = ALIENSHOT_SPLITTING;
    if (live_aliens < 3) s.kind = ALIENSHOT_SPLITTING;
    if (a.state == BOSS) {
        s.kind = ALIENSHOT_SPLITTING;
    } else if (a.state == BAITER) {
        s.kind = ALIENSHOT_HOMING;
        a.pause = BAITER_FIRE_PAUSE;
    } else if (a.state == POD && game_random() % POD_HOMING_ODDS < 2 * current_level) {
        s.kind = ALIENSHOT_HOMING;
    }
}

// The column of a Fixed x; beyond the world's edges, the first or last.
int shot_column(int64_t x) {
    const int64_t c = x >> SHOT_COLUMN_SHIFT;
    if (c < 0) return 0;
    if (c >= NUM_SHOT_COLUMNS) return NUM_SHOT_COLUMNS - 1;
    return static_cast<int>(c);
}

// The first slot from `from` on holding a live ship's shot, or -1.
int next_live_shot(int from) {
    for (int i = from; i < MAX_SHIP_SHOTS; ++i) {
        if (ship_shots[i].life > 0) return i;
    }
    return -1;
}

// Fills `in_reach` with the slots, from `from` on and in slot order, of the shots
// whose x lets their 3 x 3 box touch the alien's hit box or, for a carrier,
// its humanoid's box; returns how many. The boxes span less than a column,
// so two neighbouring columns are merged; a wider reach looks at every slot.
int shots_in_reach(const Alien &a, bool carrier, const ShotColumns &columns, int from,
                   int in_reach[MAX_SHIP_SHOTS]) {
    // A shot at x touches a box at bx, bw wide, when bx - 3 <= x <= bx + bw.
    const Fixed bx = a.x + a.box_x;
    int64_t lo = int64_t{bx} - SHOT_BOX;
    int64_t hi = int64_t{bx} + a.box_w;
    if (carrier) {
        const Fixed cx = a.x + to_fixed(CARRIED_X);
        lo = std::min(lo, int64_t{cx} - SHOT_BOX);
        hi = std::max(hi, int64_t{cx} + to_fixed(CARRIED_W));
    }
    if (hi < lo) return 0;
    const int c0 = shot_column(lo);
    const int c1 = shot_column(hi);
    int n = 0;
    if (c1 - c0 > 1) {
        for (int i = from; i < MAX_SHIP_SHOTS; ++i)
            in_reach[n++] = i;
        return n;
    }
    // Two runs in slot order, merged.
    int p = columns.first[c0], p_end = columns.first[c0 + 1];
    int q = columns.first[c1], q_end = c1 == c0 ? q : columns.first[c1 + 1];
    while (p < p_end || q < q_end) {
        int i;
        if (q >= q_end || (p < p_end && columns.shot[p] < columns.shot[q])) {
            i = columns.shot[p++];
        } else {
            i = columns.shot[q++];
        }
        const int64_t x = ship_shots[i].x;
        if (i >= from && x >= lo && x <= hi) in_reach[n++] = i;
    }
    return n;
}

} // namespace

// Sorts the live shots into their columns by counting: each column's shots
// stay in slot order.
void index_ship_shots(ShotColumns &columns) {
    int count[NUM_SHOT_COLUMNS] = {};
    for (const Shot &s : ship_shots) {
        if (s.life > 0) ++count[shot_column(s.x)];
    }
    columns.first[0] = 0;
    for (int c = 0; c < NUM_SHOT_COLUMNS; ++c)
        columns.first[c + 1] = columns.first[c] + count[c];
    int next[NUM_SHOT_COLUMNS];
    for (int c = 0; c < NUM_SHOT_COLUMNS; ++c)
        next[c] = columns.first[c];
    for (int i = 0; i < MAX_SHIP_SHOTS; ++i) {
        if (ship_shots[i].life > 0) columns.shot[next[shot_column(ship_shots[i].x)]++] = i;
    }
}

// Every live ship's shot against the alien in `slot`, in slot order; stops at
// the shot that destroys it, so a wreck is neither scored nor exploded twice.
//
// A shot whose x lies outside the reach of the alien's boxes changes nothing
// but one thing: the first live shot met while the alien carries no humanoid
// makes it let go of its target, and after that there is nothing left to let
// go of. So that release is made where the first such shot would have been
// met, and then only the shots in reach are looked at, in slot order, and
// looked for again past the knocked shot whenever a hit knocks the alien.
bool test_ship_shots(int slot, const View &v, const ShotColumns &columns) {
    Alien &a = aliens[slot];
    clear_bad_humanoid_index(a.seized, "landers", __LINE__);
    const Fixed box = SHOT_BOX;
    bool carrier = a.state == ABDUCTING && holds_humanoid(a);
    if (!carrier && next_live_shot(0) >= 0) release_target(a);
    int from = 0; // slots below this have had their turn
    for (;;) {
        int in_reach[MAX_SHIP_SHOTS];
        const int n = shots_in_reach(a, carrier, columns, from, in_reach);
        bool knocked = false;
        for (int k = 0; k < n && !knocked; ++k) {
            const int i = in_reach[k];
            Shot &s = ship_shots[i];
            from = i + 1;
            if (s.life <= 0) continue;
            // Only a carrier's humanoid can be shot; one still being lifted cannot.
            bool humanoid_shot = false;
            if (carrier && boxes_overlap(s.x, s.y, box, box, a.x + to_fixed(CARRIED_X),
                                         a.y + to_fixed(CARRIED_Y), to_fixed(CARRIED_W),
                                         to_fixed(CARRIED_H))) {
                shoot_carried_humanoid(slot, s, v);
                carrier = false;
                humanoid_shot = true;
            }
            const bool hit =
                boxes_overlap(s.x, s.y, box, box, a.x + a.box_x, a.y + a.box_y, a.box_w, a.box_h);
            if (hit) {
                wear(a.life);
                baiter_timer = BAITER_TIMER_START;
                s.life = 0;
                if (a.life <= 0) {
                    destroy_by_shot(slot, s, v);
                    return true;
                }
                survive_hit(a, s, v);
                knocked = true; // the alien moved: what is in reach is looked for again
            }
            // The lander no longer carries: the next live shot makes it let go.
            if (humanoid_shot && next_live_shot(i + 1) >= 0) release_target(a);
        }
        if (!knocked) return false;
    }
}

// The shot test with an index of the shots as they are now. Called by the tests.
bool test_ship_shots(int slot, const View &v) {
    ShotColumns columns;
    index_ship_shots(columns);
    return test_ship_shots(slot, v, columns);
}

// The alien touching the flying ship: the ship is hit, the alien scores and
// loses a life, and a pod or a lander holding a humanoid breaks up at once.
void test_ship_collision(int slot, const View &v) {
    Alien &a = aliens[slot];
    clear_bad_humanoid_index(a.seized, "landers", __LINE__);
    if (!box_touches_ship(a.x + a.box_x, a.y + a.box_y, a.box_w, a.box_h) ||
        ship.state != SHIP_FLYING) {
        return;
    }
    play_sfx(SND_EXPLODE, pan_from_screen_x(to_screen(ship.x, v.cam_x)), 800);
    hit_ship();
    if (a.state == POD) {
        add_score(AWARD_POINTS[AWARD_RAM_BIG]);
        create_podlets(a.x, a.y);
    } else if (holds_humanoid(a)) {
        release_humanoid(a);
        a.state = EXPLODING;
        add_score(AWARD_POINTS[AWARD_RAM_BIG]);
        play_sfx(SND_ALIEN4, pan_from_screen_x(to_screen(a.x, v.cam_x)), 2000);
    } else {
        add_score(AWARD_POINTS[AWARD_RAM_OTHER]);
    }
    wear(a.life);
    if (a.life == 0) start_explosion(a, ship.xspeed, ship.yspeed);
}

// The boss's boost, then a shot when every firing condition holds.
void fire_step(int slot, const View &v) {
    if (aliens[slot].state == BOSS && game_random() % BOSS_BOOST_ODDS < current_level + 3) {
        fire_gate = 0;
    }
    if (may_fire(slot)) fire_shot(slot, v);
}

// EXPLODING: eight blocks of debris flying apart for 21 frames.
void exploding_step(int slot, const View &v) {
    Alien &a = aliens[slot];
    const int sx = to_screen(a.x, v.cam_x);
    const int sy = to_screen(a.y, v.cam_y);
    const int t = a.phase;
    const int px = a.debris_step[DEBRIS_POS_X] * t;
    const int nx = a.debris_step[DEBRIS_NEG_X] * t;
    const int py = a.debris_step[DEBRIS_POS_Y] * t;
    const int ny = a.debris_step[DEBRIS_NEG_Y] * t;
    const int colour = makecol(128, 255, 128);
    const int points[8][2] = {{sx + px, sy},      {sx + nx, sy},      {sx, sy + py},
                              {sx, sy + ny},      {sx + px, sy + py}, {sx + nx, sy - ny},
                              {sx + px, sy + ny}, {sx + nx, sy - py}};
    for (const auto &p : points)
        draw_dot(v.page, p[0], p[1], colour);
    if (a.phase == DEBRIS_LAST_PHASE) {
        a.state = DEAD;
    } else if (a.phase < DEBRIS_LAST_PHASE) {
        ++a.phase;
    }
}

// DEAD: the slot is freed and its portal closed.
void dead_step(int slot, const View &) {
    aliens[slot].state = INACTIVE;
    warps[slot].size = 0;
    warps[slot].state = WARP_IDLE;
}

// Waves and spawning: where new aliens appear, the create operation of every
// kind, the first and further waves of a level, the baiter timer and the boss.
//
// A create operation takes the lowest free slot and sets only the fields of
// its kind; the rest carries over from the slot's last occupant.
#include "alien/waves.h"

#include <cstdio>
#include <cstdlib>

#include "alien/alien.h"
#include "alien/level_table.h"
#include "audio/sfx.h"
#include "display/assets.h"
#include "player/alien_shots.h"
#include "player/world.h"
#include "state/game_random.h"
#include "state/game_state.h"

int baiter_timer = 0;

namespace {

constexpr int SPAWN_BAND = 100;             // depth of the bands above and below the world
constexpr Fixed POD_SPEED = to_fixed(2);    // a new pod's speed on each axis
constexpr int BIT_LIFE_PER_LEVEL = 40;      // bit life = 40 x (level + 1)
constexpr int BOSS_LIFE_PER_LEVEL = 12;     // boss life = 12 x (level + 1)
constexpr int SURVIVAL_BAITER_PERIOD = 100; // frames between baiters in a survival wave
constexpr int PORTAL_TOP_Y = 16;            // portal rows near the top and bottom
constexpr int PORTAL_BOTTOM_Y = 1152;
constexpr int PODLET_TIMER_FACTOR = 8;       // a podlet first steers after 8 search periods
constexpr Fixed PODLET_MAX_ANGLE = 16711680; // headings below 255.0

// The hit box of each kind: offset and size in pixels.
struct HitBox {
    int x, y, w, h;
};

enum BoxKind { BOX_LANDER, BOX_BAITER, BOX_POD, BOX_BIT, BOX_PODLET, BOX_BOSS, NUM_BOX_KINDS };

constexpr HitBox HIT_BOXES[NUM_BOX_KINDS] = {
    {2, 2, 8, 8},    // BOX_LANDER
    {1, 6, 8, 6},    // BOX_BAITER
    {2, 2, 8, 8},    // BOX_POD
    {1, 1, 3, 3},    // BOX_BIT
    {4, 4, 8, 8},    // BOX_PODLET
    {10, 7, 43, 20}, // BOX_BOSS
};
static_assert(sizeof(HIT_BOXES) / sizeof(HIT_BOXES[0]) == NUM_BOX_KINDS);

// Gives an alien the hit box of its kind.
void set_box(Alien &a, BoxKind kind) {
    const HitBox &b = HIT_BOXES[kind];
    a.box_x = to_fixed(b.x);
    a.box_y = to_fixed(b.y);
    a.box_w = to_fixed(b.w);
    a.box_h = to_fixed(b.h);
}

// Height of a new alien in slot `slot`: even slots above the world, odd
// slots below it.
int spawn_y(int slot) {
    const LevelSpec &row = current_spec();
    if (slot % 2 == 0) return row.spawn_top - game_random() % SPAWN_BAND;
    return WORLD_H + row.spawn_bottom + game_random() % SPAWN_BAND;
}

// Places a new alien: a random column, then the row of its slot's band.
void spawn_position(Alien &a, int slot) {
    a.x = to_fixed(game_random() % WORLD_W);
    a.y = to_fixed(spawn_y(slot));
}

// Closes a slot's portal.
void reset_portal(int slot) {
    warps[slot].size = 0;
    warps[slot].state = WARP_IDLE;
}

// The lines that every kind but the lander and the podlet share.
void fill_common(Alien &a, int state, int life, BoxKind box) {
    a.state = state;
    a.life = life;
    set_box(a, box);
    a.track = -1;
    a.seized = -1;
}

// Fills a taken slot with a new alien of a kind that comes in above or below
// the world: its place, state, life and hit box, tracking and holding nothing.
Alien &spawn_kind(int slot, int state, int life, BoxKind box) {
    Alien &a = aliens[slot];
    spawn_position(a, slot);
    fill_common(a, state, life, box);
    return a;
}

} // namespace

// A lander warping in; its portal gets a place near the top or bottom.
bool create_lander() {
    const int slot = find_free_slot();
    if (slot < 0) return false;
    const LevelSpec &row = current_spec();
    Alien &a = aliens[slot];
    a.x = to_fixed(game_random() % WORLD_W);
    const bool anywhere = row.spawn_top == 0 && row.spawn_bottom == 0;
    a.y = to_fixed(anywhere ? game_random() % WORLD_H : spawn_y(slot));
    a.state = WARPING;
    a.life = 1;
    a.altitude = 18;
    a.phase = 110 + 10 * slot;
    set_box(a, BOX_LANDER);
    a.timer = row.search_period;
    a.timer_reload = row.search_period;
    a.radius = row.search_radius;
    a.track = -1;
    a.seized = -1;
    alien_shots[slot].life = 0;
    WarpPortal &w = warps[slot];
    w.size = 0;
    w.state = WARP_IDLE;
    w.x = to_fixed(game_random() % WORLD_W);
    w.y = to_fixed(game_random() % 2 ? PORTAL_TOP_Y : PORTAL_BOTTOM_Y);
    return true;
}

// A baiter, announced by its sound before it takes the slot.
bool create_baiter() {
    const int slot = find_free_slot();
    if (slot < 0) return false;
    play_sfx(SND_ALIEN3, PAN_CENTRE, 2000);
    spawn_kind(slot, BAITER, 1, BOX_BAITER);
    return true;
}

// A pod drifting diagonally at 2 pixels per frame until it picks its first
// random point.
bool create_pod() {
    const int slot = find_free_slot();
    if (slot < 0) return false;
    Alien &a = spawn_kind(slot, POD, 1, BOX_POD);
    a.xspeed = game_random() % 2 ? POD_SPEED : -POD_SPEED;
    a.yspeed = game_random() % 2 ? POD_SPEED : -POD_SPEED;
    reset_portal(slot);
    printf("create pod % 2d\n", slot);
    return true;
}

// A bit, tougher on every level.
bool create_bit() {
    const int slot = find_free_slot();
    if (slot < 0) return false;
    spawn_kind(slot, BIT, BIT_LIFE_PER_LEVEL * current_level + BIT_LIFE_PER_LEVEL, BOX_BIT);
    reset_portal(slot);
    printf("create bit % 2d\n", slot);
    return true;
}

// Up to six podlets at a burst pod's place, each on a random heading.
int create_podlets(Fixed x, Fixed y) {
    const int period = PODLET_TIMER_FACTOR * current_spec().search_period;
    int placed = 0;
    for (int slot = 0; slot < MAX_ALIENS && placed < PODLETS_PER_POD; ++slot) {
        Alien &a = aliens[slot];
        if (a.state != INACTIVE) continue;
        a.x = x;
        a.y = y;
        a.state = PODLET;
        a.timer = period;
        a.timer_reload = period;
        a.angle = game_random() % PODLET_MAX_ANGLE;
        a.life = 20;
        set_box(a, BOX_PODLET);
        a.track = -1;
        a.seized = -1;
        reset_portal(slot);
        ++placed;
    }
    printf("Created % 2d podlets\n", placed);
    return placed;
}

// The boss that closes every fourth level; announced even with the table full.
bool create_boss() {
    puts("CREATE BOSS");
    const int slot = find_free_slot();
    if (slot < 0) return false;
    play_sfx(SND_ALIEN3, PAN_CENTRE, 500);
    spawn_kind(slot, BOSS, BOSS_LIFE_PER_LEVEL * current_level + BOSS_LIFE_PER_LEVEL, BOX_BOSS);
    reset_portal(slot);
    return true;
}

// Level (re)start: empties the table and brings the first wave.
void init_landers() {
    printf("init_landers() WAVE #% 2d\n", waves_done + 1);
    for (int i = 0; i < MAX_ALIENS; ++i) {
        aliens[i].state = INACTIVE;
        warps[i].state = WARP_IDLE;
        alien_shots[i].life = 0;
    }
    if (!survival_wave) baiter_timer = BAITER_TIMER_START;
    const LevelSpec &row = current_spec();
    if (waves_done == 0 && !survival_wave) {
        for (int i = 0; i < row.pods; ++i)
            create_pod();
        for (int i = 0; i < row.bits; ++i)
            create_bit();
    }
    for (int i = 0; i < row.landers_per_wave; ++i) {
        if (survival_wave) {
            create_baiter();
        } else {
            create_lander();
        }
    }
}

// One further wave: landers (baiters in a survival wave), pods and a bit.
int init_next_wave() {
    const LevelSpec &row = current_spec();
    printf("init_next_wave() Adding % 2d landers\n", row.landers_per_wave);
    int asked = 0;
    for (int slot = 0; slot < MAX_ALIENS && asked < row.landers_per_wave; ++slot) {
        if (survival_wave) {
            create_baiter();
        } else {
            create_lander();
        }
        ++asked;
    }
    if (row.pods > 0) {
        for (int i = 0; i < row.pods; ++i)
            create_pod();
    }
    create_bit();
    return asked;
}

// End of an alien frame: a further wave when few aliens are live.
void wave_rule(int live_count) {
    const LevelSpec &row = current_spec();
    if (waves_done < row.extra_waves && live_count < row.wave_threshold) {
        const int made = init_next_wave();
        printf("WAVE#% 2d - % 2d new landers\n", waves_done + 1, made);
        ++waves_done;
    }
}

// Start of an alien frame: a baiter when no alien was hit for a while.
void baiter_timer_step() {
    --baiter_timer;
    if (baiter_timer > 0) return;
    if (!create_baiter()) return;
    baiter_timer =
        survival_wave ? SURVIVAL_BAITER_PERIOD : BAITER_TIMER_START / (current_level + 1);
}

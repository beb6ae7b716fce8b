// The alien slot table and warp portals, with the helpers every alien step
// shares: free-slot search, the live rule, humanoid index checks, holding and
// releasing a humanoid, the start of an explosion and the one-axis chase.
#include "alien/alien.h"

#include <cstdio>

#include "alien/behaviour.h"
#include "player/humanoid.h"
#include "state/game_state.h"

Alien aliens[MAX_ALIENS];
WarpPortal warps[MAX_ALIENS];

namespace {

// Whether an alien in a state keeps a level going.
enum Liveness {
    NOT_LIVE,         // never: free slots, mines and the end of an explosion
    LIVE,             // always
    LIVE_IN_SURVIVAL, // only while survival_wave is set
};

constexpr Liveness LIVENESS[NUM_ALIEN_STATES] = {
    NOT_LIVE,         // INACTIVE
    LIVE,             // WARPING
    LIVE,             // SEARCHING
    NOT_LIVE,         // SPOTTED
    LIVE,             // DESCENDING
    LIVE,             // ASCENDING
    LIVE,             // ABDUCTING
    NOT_LIVE,         // AGGRESSIVE
    LIVE,             // MUTATED
    LIVE_IN_SURVIVAL, // BAITER: the enemy of survival waves, a nuisance elsewhere
    NOT_LIVE,         // BIT
    NOT_LIVE,         // POD
    NOT_LIVE,         // PODLET
    LIVE,             // BOSS
    LIVE,             // EXPLODING: until the debris has spread
    NOT_LIVE,         // DEAD
};
static_assert(sizeof(LIVENESS) / sizeof(LIVENESS[0]) == NUM_ALIEN_STATES);

} // namespace

// Lowest free slot or -1; every create operation starts here.
int find_free_slot() {
    for (int i = 0; i < MAX_ALIENS; ++i) {
        if (aliens[i].state == INACTIVE) return i;
    }
    return -1;
}

// Whether a slot in this state adds to the live count. Called by landers.
bool state_is_live(int state) {
    if (state < 0 || state >= NUM_ALIEN_STATES) return false;
    switch (LIVENESS[state]) {
    case LIVE:
        return true;
    case LIVE_IN_SURVIVAL:
        return survival_wave != 0;
    case NOT_LIVE:
        break;
    }
    return false;
}

// Writes the module's consistency-failure line; the game carries on.
void alien_fault(const char *operation, int line) {
    fprintf(stderr, "%s - %s(), Line %d\n", "alien", operation, line);
}

// Whether hits, collisions and firing apply to a slot in this state.
// Called by landers and the fire step.
bool state_is_active(int state) {
    return state >= FIRST_ACTIVE_STATE && state <= LAST_ACTIVE_STATE;
}

// Whether the index lies inside the humanoid table.
bool is_humanoid_index(int index) {
    return index >= 0 && index < NUM_HUMANOIDS;
}

// Reports a bad track/seized index where it is found and clears it.
void clear_bad_humanoid_index(int &index, const char *operation, int line) {
    if (index == -1 || is_humanoid_index(index)) return;
    alien_fault(operation, line);
    index = -1;
}

// A lander holds its humanoid from the grab until it is destroyed, shoots it
// down or delivers it.
bool holds_humanoid(const Alien &a) {
    return (a.state == ASCENDING || a.state == ABDUCTING) && is_humanoid_index(a.seized);
}

// Starts the debris of a destroyed alien.
void explode_alien(Alien &a, int pos_x, int neg_x, int pos_y, int neg_y) {
    a.state = EXPLODING;
    a.phase = 0;
    a.debris_step[DEBRIS_POS_X] = pos_x;
    a.debris_step[DEBRIS_NEG_X] = neg_x;
    a.debris_step[DEBRIS_POS_Y] = pos_y;
    a.debris_step[DEBRIS_NEG_Y] = neg_y;
}

// Lets the held humanoid fall from where the lander was.
void release_humanoid(Alien &a) {
    drop_humanoid(a.seized, a.x, a.y);
    a.seized = -1;
}

// Toward `target` along one axis: +speed, -speed, or the old value when level.
Fixed toward(Fixed from, Fixed target, Fixed speed, Fixed old) {
    if (from < target) return speed;
    if (from > target) return -speed;
    return old;
}

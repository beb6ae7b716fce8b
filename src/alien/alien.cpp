// The alien slot table and warp portals, with the helpers every alien step
// shares: free-slot search, the live rule, humanoid index checks, steering.
#include "alien/alien.h"

#include <cstdio>

#include "alien/behaviour.h"
#include "player/humanoid.h"
#include "shell/game.h"

Alien aliens[MAX_ALIENS];
WarpPortal warps[MAX_ALIENS];

namespace {

// Which states keep a level going (the baiter's row is overridden outside
// survival waves by state_is_live).
constexpr bool LIVE_STATES[NUM_ALIEN_STATES] = {
    false, // INACTIVE
    true,  // WARPING
    true,  // SEARCHING
    false, // SPOTTED
    true,  // DESCENDING
    true,  // ASCENDING
    true,  // ABDUCTING
    false, // AGGRESSIVE
    true,  // MUTATED
    true,  // BAITER: only while survival_wave is set
    false, // BIT
    false, // POD
    false, // PODLET
    true,  // BOSS
    true,  // EXPLODING: until the debris has spread
    false, // DEAD
};
static_assert(sizeof(LIVE_STATES) / sizeof(LIVE_STATES[0]) == NUM_ALIEN_STATES);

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
    if (state == BAITER) return survival_wave != 0;
    return LIVE_STATES[state];
}

// Writes the module's consistency-failure line; the game carries on.
void alien_fault(const char *operation, int line) {
    fprintf(stderr, "%s - %s(), Line %d\n", "alien", operation, line);
}

// Whether hits, collisions and firing apply to a slot in this state.
// Called by landers and the fire step.
bool state_is_active(int state) {
    return state != INACTIVE && state != WARPING && state != EXPLODING && state != DEAD;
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

// Lets the held humanoid fall from where the lander was.
void release_humanoid(Alien &a) {
    drop_humanoid(a.seized, a.x, a.y);
    a.seized = -1;
}

// One steering step: turn away from the side the point lies on, by the sign
// of the cross product of the last frame's speed and the way to the point.
void steer_toward(Alien &a, Fixed px, Fixed py, Fixed turn) {
    // The sum is taken wide: each product saturates on its own, the sum must not wrap.
    const long long c =
        static_cast<long long>(fixmul(px - a.x, a.yspeed)) + fixmul(-a.xspeed, py - a.y);
    a.angle = wrap_angle(c > 0 ? a.angle - turn : a.angle + turn);
}

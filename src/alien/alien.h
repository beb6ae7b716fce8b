// The alien slot table, warp portals and the states an alien goes through.
//
// A slot's state is both the kind of enemy and what it is doing. Create
// operations take the lowest free slot and set only the fields of their kind:
// everything else carries over from the slot's previous occupant, which shows
// in play (a baiter in a lander's old slot steers with the lander's period).
#pragma once

#include "state/fixed.h"

constexpr int MAX_ALIENS = 80;

enum AlienState : int {
    INACTIVE = 0,     // free slot
    WARPING = 1,      // a new lander materialising
    SEARCHING = 2,    // lander looking for a humanoid
    SPOTTED = 3,      // reserved
    DESCENDING = 4,   // lander dropping onto its humanoid
    ASCENDING = 5,    // lander rising after a grab or after giving up
    ABDUCTING = 6,    // lander carrying a humanoid to its portal
    AGGRESSIVE = 7,   // reserved
    MUTATED = 8,      // mutant
    BAITER = 9,
    BIT = 10,
    POD = 11,
    PODLET = 12,
    BOSS = 13,
    EXPLODING = 14,   // debris spreading for 21 frames
    DEAD = 15,        // becomes INACTIVE on its next update
    NUM_ALIEN_STATES
};

enum DebrisDir : int { DEBRIS_POS_X, DEBRIS_NEG_X, DEBRIS_POS_Y, DEBRIS_NEG_Y, NUM_DEBRIS_DIRS };

// One alien slot; the ten humanoids use the same record in their own array.
struct Alien {
    Fixed x, y;                        // world position of the sprite's top-left
    int debris_step[NUM_DEBRIS_DIRS];  // explosion debris steps along +x, -x, +y, -y
    int timer;                         // countdown to the next search or steering change
    int phase;                         // warp-in countdown, or debris radius while exploding
    int timer_reload;                  // value timer is reloaded from
    int state;                         // AlienState (HumanState for humanoids)
    int track;                         // humanoid a lander heads for, -1 for none
    int seized;                        // humanoid a lander holds, -1 for none
    int life;                          // hits left (podlets also lose one per frame)
    Fixed radius;                      // a lander's search radius
    int altitude;                      // lander height counter 0..18; humanoid fall frames
    int frame;                         // animation counter
    int pause;                         // frames to hold still (bit: frames to its next step)
    Fixed angle;                       // heading of kinds that steer
    Fixed xspeed, yspeed;              // pixels per frame
    Fixed box_x, box_y, box_w, box_h;  // hit box: offset from (x, y) and size
};

enum WarpState : int { WARP_IDLE = 0, WARP_OPENING = 1, WARP_OPEN = 2 };

// The portal a lander carries its humanoid to; entry i belongs to slot i.
struct WarpPortal {
    Fixed x, y;  // top-left of its 32 x 32 cell
    int size;    // growth counter 0..255 while opening
    int state;   // WarpState
    int frame;   // animation counter 0..7 while open
};

extern Alien aliens[MAX_ALIENS];      // the alien slots
extern WarpPortal warps[MAX_ALIENS];  // one portal per slot

// Lowest INACTIVE slot, or -1 when the table is full.
int find_free_slot();

// Whether a state counts toward the live count (baiters only in survival waves).
bool state_is_live(int state);

// Writes the alien module's consistency-failure line ("alien - op(), Line n")
// on standard error; the game goes on.
void alien_fault(const char *operation, int line);

// Whether `index` names one of the ten humanoids.
bool is_humanoid_index(int index);

// A track or seized index that is neither -1 nor a humanoid is reported with
// the fault line for `operation` and set to -1, so it is reported once and
// never used. Called wherever a lander's index is about to reach the table.
void clear_bad_humanoid_index(int &index, const char *operation, int line);

// Whether the alien is a lander holding a humanoid: from the grab on, while it
// climbs and while it carries it to its portal.
bool holds_humanoid(const Alien &a);

// The humanoid a destroyed lander held falls from the lander's place; the
// lander holds nothing any more. Called by the alien hits and the Organic Blast.
void release_humanoid(Alien &a);

// The alien turns into debris from phase 0, its pieces stepping by the given
// pixels along +x, -x, +y and -y each frame. Called by the alien hits and the
// Organic Blast.
void explode_alien(Alien &a, int pos_x, int neg_x, int pos_y, int neg_y);

// The 21 levels: everything that changes from one level to the next.
#pragma once

#include "state/fixed.h"

constexpr int NUM_LEVELS = 21;
constexpr int LAST_LEVEL = NUM_LEVELS - 1;
constexpr int SURVIVAL_MARKER = -1;  // `pods` value of a survival wave
constexpr int LEVEL_NAME_LEN = 48;

struct LevelSpec {
    Fixed chase_speed;     // per-axis speed of a lander with no target, heading for the ship
    Fixed approach_speed;  // base per-axis speed of a lander heading for its humanoid
    int search_period;     // frames between a new lander's target searches
    int retarget_period;   // frames between searches once it has a target; firing chance
    Fixed search_radius;   // starting search radius of a new lander
    Fixed fire_range;      // aliens fire only while the ship is nearer on both axes
    int shot_life;         // frames an alien shot (or fragment) lives
    int landers_per_wave;  // landers per wave (baiters in a survival wave)
    int wave_threshold;    // a further wave starts when fewer aliens are live
    int extra_waves;       // waves after the first
    int humanoid_restock;  // 16 restores all humanoids at a restocked level start
    int spawn_top;         // even slots appear at y = spawn_top - game_random() % 100
    int spawn_bottom;      // odd slots appear at y = 1200 + spawn_bottom + game_random() % 100
    int pods;              // pods per wave, or SURVIVAL_MARKER
    int bits;              // bits with the first wave
    char name[LEVEL_NAME_LEN];  // banner title, stored with its double quotes
};

extern const LevelSpec level_table[NUM_LEVELS];

// The row of the level in play.
const LevelSpec &current_spec();

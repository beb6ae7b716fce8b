// Waves and spawning: the first wave of a level, further waves, baiters,
// podlets and the boss.
#pragma once

#include "state/fixed.h"

constexpr int BAITER_TIMER_START = 3000;
constexpr int PODLETS_PER_POD = 6;

extern int baiter_timer;  // frames until the next baiter

// Level (re)start: clears the table and makes the first wave. Called by the
// level loop.
void init_landers();

// Makes one further wave; returns how many landers (or baiters) it asked for.
int init_next_wave();

bool create_lander();
bool create_baiter();
bool create_pod();
bool create_bit();
bool create_boss();

// Six podlets at (x, y) in free slots; returns how many were placed.
int create_podlets(Fixed x, Fixed y);

// Start of every alien frame: counts down and sends a baiter.
void baiter_timer_step();

// End of every alien frame: starts a further wave when few aliens are live.
void wave_rule(int live_count);

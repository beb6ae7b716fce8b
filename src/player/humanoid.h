// The ten humanoids walking the planet.
#pragma once

#include <allegro.h>

#include "alien/alien.h"

constexpr int NUM_HUMANOIDS = 10;
constexpr int HUMAN_FALL_FRAMES = 36;

enum HumanState : int {
    HUMAN_WALKING = 0,
    HUMAN_RUNNING = 1,  // three times its speed
    HUMAN_SEIZED = 2,   // carried; drawn as part of its lander
    HUMAN_FALLING = 3,  // dropped by a destroyed lander
    HUMAN_DEAD = 4,     // any higher value counts as dead too
};

extern Alien humanoids[NUM_HUMANOIDS];  // humanoids share the alien record

// Places every humanoid anew; with restore (or when running/seized) puts it
// back into play. Called at every level (re)start.
void setup_humanoids(int restore);

// Moves and draws the humanoids; returns how many are in play. Called every
// frame right after the background.
int update_humanoids(BITMAP *page, int cam_x, int cam_y);

// Drops a carried humanoid at (x, y): it falls for 36 frames. Called when its
// lander is destroyed.
void drop_humanoid(int index, Fixed x, Fixed y);

// Shots: the record shared by the ship's and the aliens' shots, the ship's
// weapons and scoring.
#pragma once

#include <allegro.h>

#include "platform/input.h"
#include "state/fixed.h"

struct Shot {
    Fixed x, y;            // world position
    Fixed xspeed, yspeed;  // velocity, pixels per frame
    Fixed angle;           // heading of a homing alien shot
    int life;              // frames left; 0 = free slot
    int frame;             // animation counter of alien shots
    int kind;              // alien shot kind
};

constexpr int MAX_SHIP_SHOTS = 66;
constexpr int SHIP_SHOT_LIFE = 100;

enum Weapon : int { WEAPON_SINGLE = 0, WEAPON_DOUBLE = 1, WEAPON_TRIPLE = 2, NUM_WEAPONS };

constexpr int NUM_SHOT_COLOURS = 6;

extern Shot ship_shots[MAX_SHIP_SHOTS];        // the ship's shots, walked in index order
extern int weapon;                             // current weapon 0..2, kept for the run
extern int fire_sound_timer;                   // frames until the firing sound may play again
extern int SHOT_COLOURS[NUM_SHOT_COLOURS];     // blue, green, cyan, red, magenta, yellow

// Fires a burst when allowed, then moves and draws every live ship shot.
// Called by the frame loop after the controls step.
void update_ship_shots(BITMAP *page, int cam_x, int cam_y, ActionBits actions);

// Adds points divided by the current weapon's shots per burst; returns the new
// score. The only way points are awarded.
int add_score(int points);

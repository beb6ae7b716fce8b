// The alien module's inner steps, shared by its source files and its tests:
// the per-state behaviours, the lander's target search, the one-axis chase,
// hits and firing. The rest of the game only calls landers(), the create operations and
// the wave functions.
#pragma once

#include <allegro.h>

#include "alien/alien.h"
#include "player/shot.h"
#include "player/world.h"
#include "state/fixed.h"

// Where this frame's aliens are drawn: the draw page and the camera.
struct View {
    BITMAP *page;
    int cam_x;
    int cam_y;
};

constexpr Fixed ALIEN_TURN_RATE = 196608; // 3.0 units per steering step (mutants, podlets)
constexpr int AIM_LEAD_FRAMES = 16;       // mutants, baiters and the boss aim behind the ship
constexpr int PODLET_LEAD_FRAMES = 32;    // podlets aim further behind

// The states that can be shot, can ram the ship and may fire: everything
// from SEARCHING to BOSS, so neither a free slot, nor a lander warping in, nor
// the two end states of a destroyed alien.
constexpr int FIRST_ACTIVE_STATE = SEARCHING;
constexpr int LAST_ACTIVE_STATE = BOSS;
constexpr int NUM_ACTIVE_STATES = LAST_ACTIVE_STATE - FIRST_ACTIVE_STATE + 1;

// Whether a state is one of the active ones above.
bool state_is_active(int state);

// Speed along one axis toward `target`: +speed, -speed, or the old speed when
// level with it. Used by the landers' chase and descent and the pods' wander.
Fixed toward(Fixed from, Fixed target, Fixed speed, Fixed old);

// Updates and draws the portal of `slot`. Called by landers for every slot.
void update_portal(int slot, const View &v);

// Advances an alien by its speed and draws its shadow. Landers and mutants.
void move_and_shadow(int slot, const View &v);

// A lander's target search: the humanoid it heads for, or -1. Called by the
// SEARCHING step when the lander's timer runs out.
int select_target(int slot, const View &v);

// Per-state behaviour steps, one per AlienState. Called by run_behaviour.
void warping_step(int slot, const View &v);
void searching_step(int slot, const View &v);
void descending_step(int slot, const View &v);
void ascending_step(int slot, const View &v);
void abducting_step(int slot, const View &v);
void mutant_step(int slot, const View &v);
void baiter_step(int slot, const View &v);
void bit_step(int slot, const View &v);
void pod_step(int slot, const View &v);
void podlet_step(int slot, const View &v);
void boss_step(int slot, const View &v);
void exploding_step(int slot, const View &v);
void dead_step(int slot, const View &v);

// Runs the behaviour of the slot's state. Called by landers.
void run_behaviour(int slot, const View &v);

// The ship's live shots sorted into columns of the world by x, each column's
// shots in slot order, so an alien is tested only against the shots near its
// own column. The shots neither move nor come to life while the aliens are
// updated, so one index serves a whole alien frame; shots used up meanwhile
// are skipped where they are met. The first and last columns also hold the
// shots beyond the world's left and right edges.
constexpr int SHOT_COLUMN_SHIFT = 22;                         // Fixed x >> 22 = column
constexpr int SHOT_COLUMN_PX = 1 << (SHOT_COLUMN_SHIFT - 16); // 64 pixels wide
constexpr int NUM_SHOT_COLUMNS = (WORLD_W + SHOT_COLUMN_PX - 1) / SHOT_COLUMN_PX;
struct ShotColumns {
    int first[NUM_SHOT_COLUMNS + 1]; // column c holds shot[first[c]] .. shot[first[c + 1] - 1]
    int shot[MAX_SHIP_SHOTS];        // slots of the live ship's shots
};

// Indexes the live ship's shots as they are now. Called by landers at the
// start of every alien frame.
void index_ship_shots(ShotColumns &columns);

// Tests the ship's shots against the alien (and the humanoid it carries), in
// slot order as if every shot slot were looked at; returns true when a shot
// destroyed it. Called by landers for active aliens, with the frame's index.
bool test_ship_shots(int slot, const View &v, const ShotColumns &columns);

// The same with an index of the shots as they are now. Used by the tests.
bool test_ship_shots(int slot, const View &v);

// Tests the alien against the ship's hit box. Called by landers after the
// shot tests for aliens still active.
void test_ship_collision(int slot, const View &v);

// Lets the alien fire into its shot slot when the frame's gate allows.
// Called by landers for every slot.
void fire_step(int slot, const View &v);

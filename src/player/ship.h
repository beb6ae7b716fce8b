// The player's ship: record, set-up, controls step and per-frame update.
#pragma once

#include <allegro.h>

#include "platform/input.h"
#include "state/fixed.h"

enum ShipState : int {
    SHIP_SETUP = 0,        // a new ship is set up on the next update
    SHIP_FLYING = 1,
    SHIP_HIT = 2,          // hit; the shield may still save it
    SHIP_DESTROYED = 3,    // the explosion has ended; the game loop takes a life
    SHIP_HYPERSPACE = 4,
};

struct Ship {
    Fixed x, y;            // world position of the sprite's top-left corner
    int state;             // ShipState
    Fixed thrust;          // speed gained per frame of forward thrust
    Fixed drag;            // speed lost per frame while moving
    Fixed max_speed;       // soft speed limit
    Fixed turn_rate;       // heading change this frame
    Fixed turn_damping;    // turn-rate reduction after each frame
    Fixed turn_accel;      // turn-rate change per frame of rotate input
    Fixed max_turn_rate;   // turn-rate limit
    Fixed speed;           // magnitude of the velocity, worked out each frame
    Fixed xspeed, yspeed;  // velocity, pixels per frame
    Fixed angle;           // heading, 256 units per turn
    int explode_frame;     // frames of the explosion shown so far
};

// Motion constants written at every set-up.
constexpr Fixed SHIP_THRUST = 9830;
constexpr Fixed SHIP_DRAG = 786;
constexpr Fixed SHIP_MAX_SPEED = 0x28000;
constexpr Fixed SHIP_TURN_DAMPING = 0xA8000;
constexpr Fixed SHIP_TURN_ACCEL = 0x20000;
constexpr Fixed SHIP_MAX_TURN_RATE = 0xA0000;

constexpr int SHIELD_FRAMES = 400;
constexpr int HYPERSPACE_FRAMES = 50;
constexpr int HYPERSPACE_COOLDOWN = 500;

extern Ship ship;                  // the one ship
extern int shield_energy;          // shield reserve in frames; may go below zero
extern int shield_timer;           // frames of shield left
extern int hyperspace_request;     // set by the controls step, taken by the update
extern int hyperspace_cooldown;    // frames until hyperspace may be used again
extern int hyperspace_countdown;   // frames left in hyperspace
extern int thrust_timer;           // frames until the engine sound stops; the flame's frame
extern int fire_cooldown;          // 0, or minus the frames until the next burst
extern int select_delay;           // frames until the weapon may change again
extern int blast_counter;          // frames left of the Organic Blast
extern void (*pause_menu_hook)();  // opens the pause menu; installed by the shell (null: none)

// Sets up a new ship: constants, random heading and place, shots freed,
// shield raised. Called by update_ship in SHIP_SETUP.
void setup_ship();

// The controls step: reads the actions and handles hyperspace, shield, blast,
// weapon choice and the pause menu. Called once per frame by the frame loop.
ActionBits read_ship_actions();

// The ship's state machine, motion and drawing for one frame.
void update_ship(BITMAP *page, int cam_x, int cam_y, ActionBits actions);

// Marks the ship hit: only while flying; the explosion restarts and the low bit
// of x picks the sideways jolt. Called by alien collisions and alien shots.
void hit_ship();

// Whether a Fixed box (corner and size) touches the ship's hit box, 9 x 7
// pixels at (x + 7, y + 7); boxes touching along an edge count. Used by the
// aliens ramming the ship and by the alien shots.
bool box_touches_ship(Fixed x, Fixed y, Fixed w, Fixed h);

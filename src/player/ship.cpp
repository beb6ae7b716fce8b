// The player's ship: set-up, the controls step and the per-frame update with
// its motion, engine sound, shield, hyperspace and drawing.
#include "player/ship.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "audio/sfx.h"
#include "display/assets.h"
#include "player/blast.h"
#include "player/explosion.h"
#include "player/shot.h"
#include "player/world.h"
#include "state/game_random.h"
#include "state/game_state.h"

Ship ship;
int shield_energy = 4400;
int shield_timer = 0;
int hyperspace_request = 0;
int hyperspace_cooldown = 0;
int hyperspace_countdown = 0;
int thrust_timer = 0;
int fire_cooldown = 0;
int select_delay = 0;
int blast_counter = 0;
void (*pause_menu_hook)() = nullptr;

namespace {

constexpr Fixed SHIP_MAX_X = to_fixed(1584); // world width less the 16-pixel ship
constexpr Fixed SHIP_MAX_Y = to_fixed(1184);
constexpr int ENGINE_FRAMES = 32;       // the engine sample restarts this often
constexpr int WEAPON_SELECT_DELAY = 10; // frames between two weapon changes
constexpr int BLAST_FRAMES = 20;
constexpr int SHIELD_REFILL_BELOW = 10; // the shield can be raised again under this

// The hit box, from the corner of the 24 x 24 sprite.
constexpr Fixed HIT_BOX_X = to_fixed(7);
constexpr Fixed HIT_BOX_Y = to_fixed(7);
constexpr Fixed HIT_BOX_W = to_fixed(9);
constexpr Fixed HIT_BOX_H = to_fixed(7);

// Sparks of the explosion: a big one for the last ship.
constexpr int FINAL_PARTICLES = 3000;
constexpr Fixed FINAL_SPREAD = to_fixed(3);
constexpr int PARTICLES = 100;
constexpr Fixed SPREAD = to_fixed(1);

// Sound pitches (1000 = the sample's own).
constexpr int FREQ_HYPERSPACE = 800;
constexpr int FREQ_SHIELD = 350;
constexpr int FREQ_BLAST = 1000;
constexpr int FREQ_WEAPON = 2500;

// The shot colours, as filled in at every set-up.
struct Rgb {
    int r, g, b;
};
constexpr Rgb SHOT_RGB[] = {
    {0, 0, 255},   // blue
    {0, 255, 0},   // green
    {0, 255, 255}, // cyan
    {255, 0, 0},   // red
    {255, 0, 255}, // magenta
    {255, 255, 0}, // yellow
};
static_assert(sizeof(SHOT_RGB) / sizeof(SHOT_RGB[0]) == NUM_SHOT_COLOURS);

// Whether the action set holds an action. Called by every control and motion step.
bool holds(ActionBits a, int bit) {
    return (a & action_mask(bit)) != 0;
}

// A random whole pixel within [base, base + span). Used for set-up and the
// return from hyperspace.
Fixed random_pixel(int span, int base) {
    return to_fixed(game_random() % span + base);
}

// Engine pitch from the speed: faster is higher.
int engine_frequency() {
    const int64_t sum = std::llabs(int64_t{ship.xspeed}) + std::llabs(int64_t{ship.yspeed});
    return static_cast<int>(sum >> 10) + 1000;
}

// Thrust, drag, the soft speed limit and the move, clamped to the world.
// Called by fly_ship.
void move_ship(ActionBits actions, int engine_freq) {
    if (holds(actions, ACTION_THRUST) || holds(actions, ACTION_THRUST_ALT)) {
        if (thrust_timer == 0) {
            thrust_timer = ENGINE_FRAMES;
            play_sfx(SND_SHIP_THRUST, PAN_CENTRE, engine_freq, 1);
        }
        ship.xspeed = fixadd(ship.xspeed, fixmul(fixcos(ship.angle), ship.thrust));
        ship.yspeed = fixadd(ship.yspeed, fixmul(fixsin(ship.angle), ship.thrust));
    } else if (holds(actions, ACTION_REVERSE)) {
        ship.xspeed = fixsub(ship.xspeed, fixmul(ship.thrust >> 2, fixcos(ship.angle)));
        ship.yspeed = fixsub(ship.yspeed, fixmul(ship.thrust >> 2, fixsin(ship.angle)));
    }

    ship.speed =
        fixsqrt(fixadd(fixmul(ship.xspeed, ship.xspeed), fixmul(ship.yspeed, ship.yspeed)));
    // Drag is a constant deceleration along the velocity, so near rest it
    // overshoots into a tiny speed the other way rather than stopping dead.
    if (ship.speed > 0) {
        ship.xspeed = fixsub(ship.xspeed, fixmul(fixdiv(ship.xspeed, ship.speed), ship.drag));
        ship.yspeed = fixsub(ship.yspeed, fixmul(fixdiv(ship.yspeed, ship.speed), ship.drag));
    }
    // Soft limit: a quarter of the excess goes each frame.
    if (ship.speed > ship.max_speed) {
        const Fixed pull = (ship.max_speed - ship.speed) >> 2;
        ship.xspeed = fixadd(ship.xspeed, fixmul(pull, fixdiv(ship.xspeed, ship.speed)));
        ship.yspeed = fixadd(ship.yspeed, fixmul(pull, fixdiv(ship.yspeed, ship.speed)));
    }

    // The clamp leaves the velocity alone: pushing against the edge keeps it.
    ship.x = std::clamp(fixadd(ship.x, ship.xspeed), 0, SHIP_MAX_X);
    ship.y = std::clamp(fixadd(ship.y, ship.yspeed), 0, SHIP_MAX_Y);
}

// Turns by the rate built up this frame; the damping exceeds the limit, so the
// rate is always back to 0 afterwards and a turn never drifts on. Called by fly_ship.
void turn_ship(ActionBits actions) {
    if (holds(actions, ACTION_ROTATE_NEG)) {
        ship.turn_rate -= ship.turn_accel;
    } else if (holds(actions, ACTION_ROTATE_POS)) {
        ship.turn_rate += ship.turn_accel;
    }
    ship.turn_rate = std::clamp(ship.turn_rate, -ship.max_turn_rate, ship.max_turn_rate);
    ship.angle = wrap_angle(ship.angle + ship.turn_rate);
    if (ship.turn_rate > ship.turn_damping) {
        ship.turn_rate -= ship.turn_damping;
    } else if (ship.turn_rate < -ship.turn_damping) {
        ship.turn_rate += ship.turn_damping;
    } else {
        ship.turn_rate = 0;
    }
}

// Draws shield, shadow, flame and ship at the ship's screen position, and
// counts a raised shield down by one frame as it draws it: its time and the
// shield energy each lose one, and the shield is not drawn in the frame its
// time runs out. Called once a flying frame by fly_ship.
void draw_ship(BITMAP *page, int cam_x, int cam_y) {
    const int sx = to_screen(ship.x, cam_x);
    const int sy = to_screen(ship.y, cam_y);

    if (shield_timer > 0) {
        shield_timer--;
        shield_energy--;
        if (shield_timer > 0) {
            // Spins fast when fresh and slows as it runs out.
            const int t = shield_timer;
            const int turn = (t << ((4 * t) / 255)) & 255;
            BITMAP *shield = sprite_table[SPR_SHIELD].bitmap;
            if (shield) rotate_sprite(page, shield, sx, sy - 3, itofix(turn));
        }
    }
    if (!in_space) {
        BITMAP *shadow = sprite_table[SPR_SHADOW].bitmap;
        if (shadow) draw_trans_sprite(page, shadow, sx + 4, sy + 33 + (((sx + sy) & 4) >> 2));
    }
    if (thrust_timer > 0) {
        draw_frame(page, SPR_THRUST, sx - (ship.xspeed >> 15) + 6, sy - (ship.yspeed >> 15) + 4,
                   thrust_timer / 4);
    }
    draw_frame(page, SPR_SHIP, sx, sy, (ship.angle >> 19) & 31);
}

// One frame of a flying ship. Called by update_ship.
void fly_ship(BITMAP *page, int cam_x, int cam_y, ActionBits actions) {
    if (hyperspace_cooldown > 0) hyperspace_cooldown--;

    const int freq = engine_frequency();
    adjust_sfx(SND_SHIP_THRUST, PAN_CENTRE, freq, 1);
    if (thrust_timer > 0) {
        thrust_timer--;
        if (thrust_timer == 0) stop_sfx(SND_SHIP_THRUST);
    }

    move_ship(actions, freq);
    turn_ship(actions);
    draw_ship(page, cam_x, cam_y);

    if (blast_counter > 0) run_blast(page, cam_x, cam_y);
}

// One frame of a hit ship: the shield saves it, or it explodes. Called by update_ship.
void hit_frame(BITMAP *page, int cam_x, int cam_y) {
    if (shield_timer > 0) {
        ship.state = SHIP_FLYING;
        return;
    }
    stop_sfx(SND_SHIP_THRUST);
    if (lives <= 1) {
        update_explosion(page, cam_x, cam_y, FINAL_PARTICLES, FINAL_SPREAD);
    } else {
        update_explosion(page, cam_x, cam_y, PARTICLES, SPREAD);
    }
    if (ship.explode_frame > LAST_EXPLOSION_FRAME) ship.state = SHIP_DESTROYED;
}

// One frame away in hyperspace; the ship comes back at a random place with its
// velocity and heading. Called by update_ship.
void hyperspace_frame() {
    hyperspace_countdown--;
    if (hyperspace_countdown > 0) return;
    ship.x = random_pixel(1344, 128);
    ship.y = random_pixel(944, 128);
    ship.state = SHIP_FLYING;
}

} // namespace

// Sets up a new ship at a random place and heading, shielded. Called by
// update_ship in SHIP_SETUP.
void setup_ship() {
    ship.thrust = SHIP_THRUST;
    ship.drag = SHIP_DRAG;
    ship.max_speed = SHIP_MAX_SPEED;
    ship.turn_rate = 0;
    ship.turn_damping = SHIP_TURN_DAMPING;
    ship.turn_accel = SHIP_TURN_ACCEL;
    ship.max_turn_rate = SHIP_MAX_TURN_RATE;
    ship.speed = 0;
    ship.xspeed = 0;
    ship.yspeed = 0;

    ship.angle = to_fixed(static_cast<int>(game_random() % 256));
    ship.x = random_pixel(1088, 256);
    ship.y = random_pixel(688, 256);

    for (Shot &s : ship_shots)
        s.life = 0;
    for (int i = 0; i < NUM_SHOT_COLOURS; i++) {
        SHOT_COLOURS[i] = makecol(SHOT_RGB[i].r, SHOT_RGB[i].g, SHOT_RGB[i].b);
    }

    shield_energy += SHIELD_FRAMES;
    thrust_timer = 0;
    shield_timer = SHIELD_FRAMES;
    ship.state = SHIP_FLYING;
    blast_counter = 0;
}

// The controls step: reads the actions and takes the requests for hyperspace,
// shield, Organic Blast and weapon choice. Called once per frame by the frame loop.
ActionBits read_ship_actions() {
    if (ship.state != SHIP_FLYING) return 0;
    if (fire_cooldown < 0) fire_cooldown++;

    ActionBits a = read_actions();
    // Between bursts the first thrust button is ignored while firing.
    if (holds(a, ACTION_FIRE) && fire_cooldown < 0) a &= ~action_mask(ACTION_THRUST);

    if (holds(a, ACTION_HYPERSPACE) && hyperspace_cooldown == 0) {
        hyperspace_request = 1;
        play_sfx(SND_WARP_CREATED, PAN_CENTRE, FREQ_HYPERSPACE);
    }

    if (!survival_wave) {
        if (holds(a, ACTION_SHIELD) && shield_energy > 0 && shield_timer < SHIELD_REFILL_BELOW) {
            shield_timer = SHIELD_FRAMES;
            play_sfx(SND_ALIEN1, PAN_CENTRE, FREQ_SHIELD);
        }
        // Held down, this restarts the blast and its sound every frame.
        if (holds(a, ACTION_SMART_BOMB) && smart_bombs > 0) {
            blast_counter = BLAST_FRAMES;
            play_sfx(SND_ALIEN2, PAN_CENTRE, FREQ_BLAST);
        }
    }

    if (select_delay > 0) {
        select_delay--;
    } else if (holds(a, ACTION_WEAPON_NEXT) || holds(a, ACTION_WEAPON_PREV)) {
        if (holds(a, ACTION_WEAPON_NEXT)) {
            weapon = weapon + 1 >= NUM_WEAPONS ? 0 : weapon + 1;
        } else {
            weapon = weapon - 1 < 0 ? NUM_WEAPONS - 1 : weapon - 1;
        }
        select_delay = WEAPON_SELECT_DELAY;
        play_sfx(SND_REBOUND_3, PAN_CENTRE, FREQ_WEAPON);
    }

    // The menu sits above the ship's layer, so the shell hands it in.
    if (holds(a, ACTION_MENU) && pause_menu_hook) pause_menu_hook();
    return a;
}

// The ship's state machine, motion and drawing for one frame. Called by the
// frame loop after the ship's shots, and once in SHIP_SETUP to make a new ship.
void update_ship(BITMAP *page, int cam_x, int cam_y, ActionBits actions) {
    if (hyperspace_request) {
        hyperspace_countdown = HYPERSPACE_FRAMES;
        hyperspace_request = 0;
        hyperspace_cooldown = HYPERSPACE_COOLDOWN;
        ship.state = SHIP_HYPERSPACE;
    }
    switch (ship.state) {
    case SHIP_SETUP:
        setup_ship();
        return;
    case SHIP_FLYING:
        fly_ship(page, cam_x, cam_y, actions);
        return;
    case SHIP_HIT:
        hit_frame(page, cam_x, cam_y);
        return;
    case SHIP_HYPERSPACE:
        hyperspace_frame();
        return;
    default: // SHIP_DESTROYED: the game loop takes it from here
        return;
    }
}

// Marks a flying ship hit; the low bit of x decides whether a shield-saved ship
// is jolted sideways. Called by alien collisions and alien shots, which play
// their own sounds.
void hit_ship() {
    if (ship.state != SHIP_FLYING) return;
    ship.state = SHIP_HIT;
    ship.explode_frame = 0;
    ship.turn_rate = (ship.x & 1) ? ship.max_turn_rate : 0;
}

// The ship's hit box against another box. Called by the alien collision test
// and the alien shots.
bool box_touches_ship(Fixed x, Fixed y, Fixed w, Fixed h) {
    return boxes_overlap(x, y, w, h, ship.x + HIT_BOX_X, ship.y + HIT_BOX_Y, HIT_BOX_W, HIT_BOX_H);
}

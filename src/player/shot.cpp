// The ship's shots: firing bursts, flight, drawing, and the score they earn.
#include "player/shot.h"

#include "audio/sfx.h"
#include "display/assets.h"
#include "player/ship.h"
#include "player/world.h"
#include "state/game_state.h"

Shot ship_shots[MAX_SHIP_SHOTS];
int weapon = WEAPON_TRIPLE;
int fire_sound_timer = 0;
int SHOT_COLOURS[NUM_SHOT_COLOURS];

namespace {

constexpr Fixed SHOT_SPEED = to_fixed(6);
constexpr Fixed BURST_SPACING = to_fixed(8); // angle units between two shots of a burst
constexpr Fixed BURST_OFFSET = to_fixed(4);  // every burst is centred 4 units anticlockwise
constexpr Fixed MUZZLE_X = to_fixed(10);     // where shots leave, from the ship's corner
constexpr Fixed MUZZLE_Y = to_fixed(15) / 2; // 7.5 pixels
constexpr Fixed MUZZLE_LEAD = 0x3000;        // 0.1875 of the shot's velocity
constexpr int FIRE_COOLDOWN = -4;            // bursts leave at most every 4th frame
constexpr int FIRE_SOUND_GAP = 10;           // frames between two firing sounds
constexpr int STREAK_COLOURS = 5;            // streaks use the first five colours
constexpr int DOT_COLOURS = 4;               // dots the first four

// The shot's first direction and how many follow it, per weapon.
struct BurstShape {
    int spare;        // shots of the burst after the first
    Fixed first_turn; // added to the heading before the burst offset
};

// Indexed by Weapon.
constexpr BurstShape BURSTS[] = {
    {0, 0},            // WEAPON_SINGLE: -4
    {1, -to_fixed(4)}, // WEAPON_DOUBLE: -8, 0
    {2, -to_fixed(8)}, // WEAPON_TRIPLE: -12, -4, +4
};
static_assert(sizeof(BURSTS) / sizeof(BURSTS[0]) == NUM_WEAPONS);

// Non-negative remainder, so off-screen columns still pick a colour.
int wrap_index(int v, int n) {
    return ((v % n) + n) % n;
}

// Starts a shot of the burst along heading h, from just ahead of the ship's
// nose. Called by update_ship_shots.
void launch_shot(Shot &s, Fixed h) {
    const Fixed dir = h - BURST_OFFSET;
    s.xspeed = fixmul(fixcos(dir), SHOT_SPEED) + ship.xspeed;
    s.yspeed = fixmul(fixsin(dir), SHOT_SPEED) + ship.yspeed;
    s.x = ship.x + MUZZLE_X + fixmul(s.xspeed, MUZZLE_LEAD);
    s.y = ship.y + MUZZLE_Y + fixmul(s.yspeed, MUZZLE_LEAD);
    s.life = SHIP_SHOT_LIFE;
}

// A streak from the old position and, on screen, a 2 by 2 dot; the colours
// follow the screen column so a moving shot flickers. Called by update_ship_shots.
void draw_shot(BITMAP *page, int sx, int sy, int ox, int oy) {
    line(page, sx + 1, sy + 1, ox + 1, oy + 1, SHOT_COLOURS[wrap_index(sx, STREAK_COLOURS)]);
    draw_dot(page, sx, sy, SHOT_COLOURS[wrap_index(sx, DOT_COLOURS)]);
}

} // namespace

// Fires a burst when Fire is held and the cooldown allows, then moves and draws
// every live shot. Called by the frame loop after the controls step.
void update_ship_shots(BITMAP *page, int cam_x, int cam_y, ActionBits actions) {
    const BurstShape &shape = BURSTS[weapon >= 0 && weapon < NUM_WEAPONS ? weapon : 0];
    int spare = shape.spare;
    Fixed h = ship.angle + shape.first_turn;
    const bool fire = (actions & action_mask(ACTION_FIRE)) != 0;

    if (fire_sound_timer > 0) fire_sound_timer--;

    for (Shot &s : ship_shots) {
        int remaining;
        if (fire && s.life == 0) {
            if (fire_cooldown != 0) continue;
            // Only the burst's last shot sounds, and not more than once in 10 frames.
            if (spare == 0 && fire_sound_timer == 0) {
                play_sfx(SND_SHIP_FIRE, PAN_CENTRE, 1000);
                fire_sound_timer = FIRE_SOUND_GAP;
            }
            launch_shot(s, h);
            if (spare == 0) {
                fire_cooldown = FIRE_COOLDOWN;
            } else {
                h += BURST_SPACING;
                spare--;
            }
            remaining = SHIP_SHOT_LIFE - 1;
        } else {
            if (s.life <= 0) continue;
            remaining = s.life - 1;
        }

        s.life = remaining;
        const int ox = to_screen(s.x, cam_x);
        const int oy = to_screen(s.y, cam_y);
        s.x += s.xspeed;
        s.y += s.yspeed;
        draw_shot(page, to_screen(s.x, cam_x), to_screen(s.y, cam_y), ox, oy);
    }
}

// Adds points divided by the shots per burst of the current weapon; returns
// the new score. Called for every kill, the Organic Blast and survival points.
int add_score(int points) {
    score += points / (weapon + 1);
    return score;
}

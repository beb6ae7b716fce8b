// The demos' pilot: flies as a player showing the game off would. It picks a
// target and keeps it (no dithering between two aliens), leads its shots,
// keeps a distance it can turn in, and looks ahead by playing the next frames
// in a child process: the shield goes up just before a hit, and a lander
// carrying a humanoid is fired at only when the humanoid then falls free.
#include "demo_pilot.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "alien/alien.h"
#include "alien/behaviour.h"
#include "display/pages.h"
#include "player/alien_shots.h"
#include "player/humanoid.h"
#include "player/ship.h"
#include "player/shot.h"
#include "player/world.h"
#include "shell/game.h"
#include "shell/headless.h"
#include "ship_centre.h"

namespace {

constexpr double PX = 65536.0;                       // one pixel in Fixed
constexpr double HEADING_UNIT = 2.0 * M_PI / 256.0;  // a heading unit in radians
constexpr double SHOT_SPEED_PX = 6.0;      // a ship's shot, pixels per frame past the ship
constexpr double SHIP_SPEED_PX = 2.5;      // the ship's top speed, pixels per frame
constexpr double TURN_UNITS = 2.0;         // heading units a held turn adds per frame
constexpr double BURST_CENTRE = 4.0;       // every burst flies this far anticlockwise of the nose
constexpr double HUNT_FIRE_GAP = 10.0;     // fires when the aim is this close ...
constexpr double VIEW_HALF_W = 150.0;      // ... and the target within the view, where the
constexpr double VIEW_HALF_H = 110.0;      // hit shows (the ship sits in the middle of it)
constexpr double OPENING_FIRE_GAP = 64.0;  // the opening burst's looser aim ...
constexpr int TRIGGER_FRAMES = 20;         // ... and the first frames fire at once, as players do
constexpr int OPENING_FRAMES = 100;        // frames of a life the opening burst lasts
constexpr double FAR_PX = 140.0;           // thrusts toward a target farther than this
constexpr double NEAR_PX = 60.0;           // backs away from one nearer than this
constexpr double THRUST_GAP = 40.0;        // thrusts only when the nose is this close to the way
constexpr double KEEP_TARGET = 0.7;        // a new target must cost less than this share of the old
constexpr double INTERCEPT_FRAMES = 90.0;  // a far target is met where it will be, at most this
                                           // many frames ahead
constexpr double MOTION_JUMP_PX = 12.0;    // a slot that moved more in a frame was refilled
constexpr int HIT_LOOK_FRAMES = 24;        // frames played ahead for a hit
constexpr int SHIELD_BEFORE_HIT = 3;       // the shield goes up when a hit comes within this many
constexpr int EVADE_FRAMES = 8;            // a way out found is held this many frames
constexpr double THREAT_PX = 120.0;        // anything this near makes the pilot look for a hit
constexpr double CROWD_W_PX = 160.0;       // aliens within this box around one ...
constexpr double CROWD_H_PX = 120.0;
constexpr double CROWD_BONUS = 60.0;       // ... each make it this many frames cheaper to chase
constexpr int FREE_LOOK_FRAMES = 45;       // frames played ahead to see a humanoid fall free
constexpr double FREE_LOOK_GAP = 24.0;     // looked for only when the aim is this close ...
constexpr double FREE_LOOK_RANGE = 260.0;  // ... and the carrier this near
constexpr int BOMB_CROWD = 6;              // an Organic Blast into this many aliens on screen
constexpr int BOMB_GAP_FRAMES = 600;       // at most one blast in this many frames
constexpr double SHADOW_SIDE_PX = 80.0;    // beside a lander going for a humanoid ...
constexpr double SHADOW_ABOVE_PX = 40.0;   // ... and this far above it
constexpr double LURE_SIDE_PX = 60.0;      // patrols this far beside the humanoid it guards
constexpr int LURE_SWING_FRAMES = 150;     // ... changing sides this often
constexpr double GUARD_SHIP_WEIGHT = 0.5;  // the ship's way to a humanoid counts this much
                                           // against a lander's way to it
constexpr double POD_LINE_PX = 450.0;      // a pod this near ...
constexpr double POD_LINE_GAP = 16.0;      // ... and this close to the line of fire could be hit
constexpr double AT_GOAL_PX = 30.0;        // a goal this near is reached: face the target

// Frames the pilot adds to the time it takes to reach an alien in each
// state, by how much it wants it; -1: never chased. Mines are left alone
// (they take 40 hits a level), pods a little (their podlets burst out at
// the ship), the common aliens and the boss are what a demo is about.
constexpr int CHASE_PENALTY[NUM_ALIEN_STATES] = {
    -1, // INACTIVE
    -1, // WARPING
    0,  // SEARCHING
    -1, // SPOTTED
    0,  // DESCENDING
    0,  // ASCENDING
    0,  // ABDUCTING
    -1, // AGGRESSIVE
    0,  // MUTATED
    20, // BAITER
    -1, // BIT
    60, // POD
    30, // PODLET
    0,  // BOSS
    -1, // EXPLODING
    -1, // DEAD
};
static_assert(sizeof(CHASE_PENALTY) / sizeof(CHASE_PENALTY[0]) == NUM_ALIEN_STATES);

// The ways out the pilot tries, in turn, when playing ahead shows a hit
// coming: each is held while the next frames are played again. Firing
// goes on as the pilot would.
constexpr ActionBits WAYS_OUT[] = {
    action_mask(ACTION_THRUST_ALT) | action_mask(ACTION_ROTATE_NEG),
    action_mask(ACTION_THRUST_ALT) | action_mask(ACTION_ROTATE_POS),
    action_mask(ACTION_THRUST_ALT),
    action_mask(ACTION_REVERSE),
    action_mask(ACTION_REVERSE) | action_mask(ACTION_ROTATE_NEG),
    action_mask(ACTION_REVERSE) | action_mask(ACTION_ROTATE_POS),
};

// What the pilot is doing this frame.
enum PilotMode {
    HUNT,   // chasing and shooting the target
    RESCUE, // closing on a lander carrying a humanoid, to shoot it free
    SHADOW, // beside a lander going for a humanoid, fire held
    LURE,   // beside a humanoid for the landers to come to, fire held
};

// The pilot's memory from frame to frame.
struct Pilot {
    bool let_seize = false;     // holds fire for a seizure after the opening
    bool leave_pods = false;    // never chases a pod: no podlets take the slots
    bool looking_ahead = false; // a child's copy playing ahead: no looks of its own
    int life_frame = 0;         // frames since the level (re)start
    int target = -1;            // slot chased, -1 none
    int last_bomb = -100000;    // life_frame of the last Organic Blast
    bool fire_frees = false;    // the last look ahead saw the carried humanoid fall free
    int free_looked = -1;       // life_frame of that look
    ActionBits way_out = 0;     // the moves that keep a hit off, held for a while
    int way_out_left = 0;       // frames it is still held
    Fixed seen_x[MAX_ALIENS];   // each slot's place last frame
    Fixed seen_y[MAX_ALIENS];
    int seen_state[MAX_ALIENS];
    int seen_human[NUM_HUMANOIDS]; // each humanoid's state last frame
    int rescues = 0;               // humanoids it shot free so far
};

Pilot pilot; // the demos' pilot (a child playing ahead works on its copy)

// Heading units from the ship's nose to a way (-128..128, positive: turn on).
double heading_gap(double dx, double dy) {
    const double want = std::atan2(dy, dx) / HEADING_UNIT; // 0 right, 64 down
    return std::fmod(want - ship.angle / PX + 384.0, 256.0) - 128.0;
}

// The turn that brings the nose onto a gap.
ActionBits turn_onto(double gap) {
    if (gap > TURN_UNITS / 2) return action_mask(ACTION_ROTATE_POS);
    if (gap < -TURN_UNITS / 2) return action_mask(ACTION_ROTATE_NEG);
    return 0;
}

// The gap to where a burst fired now meets the alien in `slot`: the way to
// it led by its motion over the shot's flight, the burst's own offset added.
double aim_gap(int slot, double &distance) {
    const Alien &a = aliens[slot];
    Way w = way_to_alien(a);
    const double vx = (a.x - pilot.seen_x[slot]) / PX - ship.xspeed / PX;
    const double vy = (a.y - pilot.seen_y[slot]) / PX - ship.yspeed / PX;
    const double lead = w.d / SHOT_SPEED_PX;
    distance = w.d;
    return heading_gap(w.dx + lead * vx, w.dy + lead * vy) + BURST_CENTRE;
}

// The gap to where the alien in `slot`, `d` pixels off, will be once the
// ship has flown there at its top speed (at most INTERCEPT_FRAMES ahead).
double intercept_gap(int slot, double d) {
    const Alien &a = aliens[slot];
    const Way w = way_to_alien(a);
    const double t = std::fmin(d / SHIP_SPEED_PX, INTERCEPT_FRAMES);
    const double vx = (a.x - pilot.seen_x[slot]) / PX, vy = (a.y - pilot.seen_y[slot]) / PX;
    return heading_gap(w.dx + t * vx, w.dy + t * vy);
}

// Whether the slot's alien holds a humanoid it is carrying off.
bool is_carrier(const Alien &a) {
    return holds_humanoid(a);
}

// Whether the slot's alien is a lander going for a humanoid.
bool is_seizer(const Alien &a) {
    return (a.state == DESCENDING || a.state == SEARCHING) && a.track != -1;
}

// The nearest alien that `wanted` picks, or -1.
int nearest(bool (*wanted)(const Alien &)) {
    int best = -1;
    double best_d = 1e9;
    for (int i = 0; i < MAX_ALIENS; i++) {
        if (!wanted(aliens[i])) continue;
        const double d = way_to_alien(aliens[i]).d;
        if (d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

// Frames it would take to get the nose onto an alien and reach it, plus
// what the table adds for its kind; negative when it is not chased.
double chase_cost(int slot) {
    const Alien &a = aliens[slot];
    if (a.state < 0 || a.state >= NUM_ALIEN_STATES || CHASE_PENALTY[a.state] < 0) return -1;
    if (a.state == POD && pilot.leave_pods) return -1;
    double d;
    const double gap = std::fabs(aim_gap(slot, d));
    int crowd = 0;
    for (int i = 0; i < MAX_ALIENS; i++) {
        const Alien &o = aliens[i];
        if (i == slot || !state_is_active(o.state) || o.state == BOSS) continue;
        if (std::abs(o.x - a.x) / PX < CROWD_W_PX / 2 && std::abs(o.y - a.y) / PX < CROWD_H_PX / 2)
            crowd++;
    }
    const double cost = d / SHIP_SPEED_PX + gap / TURN_UNITS + CHASE_PENALTY[a.state];
    return std::fmax(0.0, cost - CROWD_BONUS * crowd);
}

// The hunt's target: the cheapest alien to chase, the present one kept
// unless another is clearly cheaper.
int hunt_target() {
    int best = -1;
    double best_cost = 1e18;
    for (int i = 0; i < MAX_ALIENS; i++) {
        const double c = chase_cost(i);
        if (c >= 0 && c < best_cost) {
            best = i;
            best_cost = c;
        }
    }
    if (pilot.target >= 0 && pilot.target != best) {
        const double kept = chase_cost(pilot.target);
        if (kept >= 0 && best_cost > KEEP_TARGET * kept) return pilot.target;
    }
    return best;
}

// A lander warping in, the nearest: where the action comes next. -1 none.
int nearest_arrival() {
    int best = -1;
    double best_d = 1e9;
    for (int i = 0; i < MAX_ALIENS; i++) {
        if (aliens[i].state != WARPING) continue;
        const double d = way_from_ship(aliens[i].x, aliens[i].y).d;
        if (d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

// The humanoid to guard while luring: the walking one with the least way
// from the nearest lander searching plus (weighed less) the way from the
// ship. -1 none.
int humanoid_to_guard() {
    int best = -1;
    double best_cost = 1e18;
    for (int h = 0; h < NUM_HUMANOIDS; h++) {
        const Alien &man = humanoids[h];
        if (man.state != HUMAN_WALKING && man.state != HUMAN_RUNNING) continue;
        double lander = 1e6;
        for (const Alien &a : aliens) {
            if (a.state != SEARCHING) continue;
            const double dx = (a.x - man.x) / PX, dy = (a.y - man.y) / PX;
            lander = std::fmin(lander, std::sqrt(dx * dx + dy * dy));
        }
        const double cost = GUARD_SHIP_WEIGHT * way_from_ship(man.x, man.y).d + lander;
        if (cost < best_cost) {
            best = h;
            best_cost = cost;
        }
    }
    return best;
}

// Flies toward a goal point and, once there, turns the nose onto `face_gap`.
ActionBits fly_to(Fixed goal_x, Fixed goal_y, double face_gap) {
    const Way w = way_from_ship(goal_x, goal_y);
    if (w.d < AT_GOAL_PX) return turn_onto(face_gap);
    const double gap = heading_gap(w.dx, w.dy);
    ActionBits b = turn_onto(gap);
    if (std::fabs(gap) < THRUST_GAP) b |= action_mask(ACTION_THRUST_ALT);
    return b;
}

// The Organic Blast's kinds among the aliens on screen.
int blastable_on_screen() {
    int n = 0;
    for (const Alien &a : aliens) {
        const bool kind = a.state == SEARCHING || a.state == DESCENDING || a.state == ASCENDING ||
                          a.state == ABDUCTING || a.state == MUTATED || a.state == BAITER ||
                          a.state == PODLET;
        if (kind && is_visible(VIS_SCREEN, to_screen(a.x, camera_x), to_screen(a.y, camera_y))) n++;
    }
    return n;
}

// Whether an alien or an alien shot is near enough to be worth a look ahead.
bool threat_near() {
    for (const Alien &a : aliens) {
        if (state_is_active(a.state) && way_to_alien(a).d < THREAT_PX) return true;
    }
    for (const Shot &s : alien_shots) {
        if (s.life > 0 && way_from_ship(s.x, s.y).d < THREAT_PX) return true;
    }
    return false;
}

// What playing on showed, in a child process.
struct Outlook {
    int hit_frame; // the first frame the ship was hit with no shield, -1 never
    int freed;     // carried humanoids that fell free
    int lost;      // carried humanoids that died
};

// Plays `frames` frames ahead with the pilot as it is (firing throughout
// when `fire` is set; with `moves` in place of its own moves for the first
// `moves_frames`) in a child process, whose game is a copy that goes
// nowhere; returns what happened there.
Outlook look_ahead(int frames, bool fire, ActionBits moves = 0, int moves_frames = 0) {
    Outlook seen = {-1, 0, 0};
    int ends[2];
    if (pipe(ends) != 0) return seen;
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return seen;
    }
    if (child == 0) {
        close(ends[0]);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        pilot.looking_ahead = true;
        int before[NUM_HUMANOIDS];
        for (int h = 0; h < NUM_HUMANOIDS; h++)
            before[h] = humanoids[h].state;
        for (int i = 1; i <= frames; i++) {
            ActionBits b = demo_pilot_actions();
            if (fire) b |= action_mask(ACTION_FIRE);
            if (i <= moves_frames) b = (b & action_mask(ACTION_FIRE)) | moves;
            arm_played_actions(b);
            const FrameResult r = headless_frame(0);
            disarm_played_actions();
            for (int h = 0; h < NUM_HUMANOIDS; h++) {
                const int now = humanoids[h].state;
                if (before[h] == HUMAN_SEIZED && now == HUMAN_FALLING) seen.freed++;
                if (before[h] == HUMAN_SEIZED && now >= HUMAN_DEAD) seen.lost++;
                before[h] = now;
            }
            if (seen.hit_frame < 0 && ship.state == SHIP_HIT && shield_timer == 0)
                seen.hit_frame = i;
            if (r != FRAME_CONTINUE) break;
        }
        const ssize_t wrote = write(ends[1], &seen, sizeof seen);
        _exit(wrote == static_cast<ssize_t>(sizeof seen) ? 0 : 1);
    }
    close(ends[1]);
    Outlook got;
    if (read(ends[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got)) seen = got;
    close(ends[0]);
    waitpid(child, nullptr, 0);
    return seen;
}

// Notes where every slot is, for the next frame's leads.
void remember_slots() {
    for (int i = 0; i < MAX_ALIENS; i++) {
        pilot.seen_x[i] = aliens[i].x;
        pilot.seen_y[i] = aliens[i].y;
        pilot.seen_state[i] = aliens[i].state;
    }
}

// A slot refilled or jumped since last frame has no motion to lead by.
void forget_jumps() {
    for (int i = 0; i < MAX_ALIENS; i++) {
        const double dx = (aliens[i].x - pilot.seen_x[i]) / PX;
        const double dy = (aliens[i].y - pilot.seen_y[i]) / PX;
        if (pilot.seen_state[i] != aliens[i].state &&
            std::fabs(dx) + std::fabs(dy) > MOTION_JUMP_PX) {
            pilot.seen_x[i] = aliens[i].x;
            pilot.seen_y[i] = aliens[i].y;
        }
    }
}

// Whether a pod lies along the way a burst fired now would fly, near
// enough to be hit: a pilot leaving the pods alone holds its fire then.
bool pod_in_line() {
    for (const Alien &a : aliens) {
        if (a.state != POD) continue;
        const Way w = way_to_alien(a);
        if (w.d < POD_LINE_PX && std::fabs(heading_gap(w.dx, w.dy) + BURST_CENTRE) < POD_LINE_GAP)
            return true;
    }
    return false;
}

// Whether a burst fired now would meet an alien the pilot would chase, in
// view, other than a carrier (its humanoid could be hit): a player fires at
// whatever crosses the sights, not only at the target.
bool alien_in_sights() {
    for (int i = 0; i < MAX_ALIENS; i++) {
        const Alien &a = aliens[i];
        if (chase_cost(i) < 0 || is_carrier(a)) continue;
        const Way w = way_to_alien(a);
        if (std::fabs(w.dx) >= VIEW_HALF_W || std::fabs(w.dy) >= VIEW_HALF_H) continue;
        double d;
        if (std::fabs(aim_gap(i, d)) < HUNT_FIRE_GAP) return true;
    }
    return false;
}

// Chasing and shooting: closes on far targets, backs off near ones, fires
// when the aim is on (loosely in the opening, so the demo starts busy).
ActionBits hunt(int target) {
    const bool opening = pilot.life_frame <= OPENING_FRAMES;
    const ActionBits trigger = pilot.life_frame <= TRIGGER_FRAMES ? action_mask(ACTION_FIRE) : 0;
    if (target < 0) {
        // Nothing to chase: where the next lander warps in, or straight on.
        const int next = nearest_arrival();
        if (next < 0) return action_mask(ACTION_THRUST_ALT) | trigger;
        const Way w = way_from_ship(aliens[next].x, aliens[next].y);
        const double gap = heading_gap(w.dx, w.dy);
        const ActionBits opening_fire =
            opening && std::fabs(gap) < OPENING_FIRE_GAP ? action_mask(ACTION_FIRE) : 0;
        return fly_to(aliens[next].x, aliens[next].y, gap) | trigger | opening_fire;
    }
    double d;
    const double gap = aim_gap(target, d);
    ActionBits b = turn_onto(gap);
    if (d > FAR_PX) {
        // Far off: heads for where the target will be when the ship gets there.
        const double way = intercept_gap(target, d);
        b = turn_onto(way);
        if (std::fabs(way) < THRUST_GAP) b |= action_mask(ACTION_THRUST_ALT);
    }
    if (d < NEAR_PX) b |= action_mask(ACTION_REVERSE);
    const Way w = way_to_alien(aliens[target]);
    const bool in_sight = std::fabs(w.dx) < VIEW_HALF_W && std::fabs(w.dy) < VIEW_HALF_H;
    if ((std::fabs(gap) < HUNT_FIRE_GAP && in_sight) ||
        (opening && std::fabs(gap) < OPENING_FIRE_GAP) || alien_in_sights()) {
        b |= action_mask(ACTION_FIRE);
    }
    return b | trigger;
}

// Closing on a carrier and firing when the look ahead saw its humanoid fall free.
ActionBits rescue(int carrier) {
    double d;
    const double gap = aim_gap(carrier, d);
    ActionBits b = turn_onto(gap);
    if (d > FAR_PX * 0.8 && std::fabs(gap) < THRUST_GAP) b |= action_mask(ACTION_THRUST_ALT);
    if (d < NEAR_PX) b |= action_mask(ACTION_REVERSE);
    if (!pilot.looking_ahead && std::fabs(gap) < FREE_LOOK_GAP && d < FREE_LOOK_RANGE &&
        pilot.free_looked != pilot.life_frame) {
        const Outlook o = look_ahead(FREE_LOOK_FRAMES, true);
        pilot.fire_frees = o.freed > 0 && o.lost == 0;
        pilot.free_looked = pilot.life_frame;
    }
    if (pilot.fire_frees && std::fabs(gap) < FREE_LOOK_GAP) b |= action_mask(ACTION_FIRE);
    return b;
}

// Beside a lander going for a humanoid, its nose on it, fire held.
ActionBits shadow(int seizer) {
    const Alien &a = aliens[seizer];
    double d;
    const double gap = aim_gap(seizer, d);
    const double side = (ship.x < a.x) ? -1.0 : 1.0;
    return fly_to(a.x + static_cast<Fixed>(side * SHADOW_SIDE_PX * PX),
                  a.y - static_cast<Fixed>(SHADOW_ABOVE_PX * PX), gap);
}

// Beside a humanoid the landers may come for, changing sides now and then,
// the nose on the nearest alien; fire held.
ActionBits lure(int target) {
    const int h = humanoid_to_guard();
    if (h < 0) return hunt(target);
    double d = 0;
    const double face = target >= 0 ? aim_gap(target, d)
                                    : heading_gap(way_from_ship(humanoids[h].x, humanoids[h].y).dx,
                                                  way_from_ship(humanoids[h].x, humanoids[h].y).dy);
    const double side = (pilot.life_frame / LURE_SWING_FRAMES) % 2 ? 1.0 : -1.0;
    return fly_to(humanoids[h].x + static_cast<Fixed>(side * LURE_SIDE_PX * PX),
                  humanoids[h].y - static_cast<Fixed>(SHADOW_ABOVE_PX * PX), face);
}

// Plays ahead when something is near and, when a hit comes, holds the
// first way out that keeps it off; when none does and the hit is upon the
// ship, raises the shield. Returns the frame's actions so changed.
ActionBits keep_off_hits(ActionBits b) {
    const ActionBits fire = b & action_mask(ACTION_FIRE);
    if (pilot.way_out_left > 0) {
        pilot.way_out_left--;
        return fire | pilot.way_out;
    }
    if (shield_timer >= 10 || !threat_near()) return b;
    const Outlook o = look_ahead(HIT_LOOK_FRAMES, false);
    if (o.hit_frame < 0) return b;
    for (ActionBits moves : WAYS_OUT) {
        if (look_ahead(HIT_LOOK_FRAMES, false, moves, EVADE_FRAMES).hit_frame >= 0) continue;
        pilot.way_out = moves;
        pilot.way_out_left = EVADE_FRAMES - 1;
        return fire | moves;
    }
    if (o.hit_frame <= SHIELD_BEFORE_HIT && shield_energy > 0 && !survival_wave)
        b |= action_mask(ACTION_SHIELD);
    return b;
}

} // namespace

// Sets the pilot's manner and starts its first life. Called by make_demo
// before the first frame of a game.
void demo_pilot_start(bool let_seize, bool leave_pods) {
    pilot.let_seize = let_seize;
    pilot.leave_pods = leave_pods;
    pilot_new_life();
}

// The demos' pilot: one frame's actions. Called by make_demo for every
// frame of a demo, and by the pilot's own look ahead in the child.
ActionBits demo_pilot_actions() {
    pilot.life_frame++;
    forget_jumps();
    for (int h = 0; h < NUM_HUMANOIDS; h++) {
        if (pilot.seen_human[h] == HUMAN_SEIZED && humanoids[h].state == HUMAN_FALLING)
            pilot.rescues++;
        pilot.seen_human[h] = humanoids[h].state;
    }
    // Once it has shot one humanoid free, the pilot hunts like any other.
    const bool let_seize = pilot.let_seize && pilot.rescues == 0;
    const int carrier = nearest(is_carrier);
    const int seizer = let_seize ? nearest(is_seizer) : -1;
    PilotMode mode = HUNT;
    int target = hunt_target();
    if (carrier >= 0) {
        mode = RESCUE;
        target = carrier;
    } else if (seizer >= 0 && pilot.life_frame > OPENING_FRAMES) {
        mode = SHADOW;
        target = seizer;
    } else if (let_seize && pilot.life_frame > OPENING_FRAMES) {
        mode = LURE;
    }
    if (mode != RESCUE) pilot.fire_frees = false;
    pilot.target = target;
    ActionBits b = 0;
    switch (mode) {
    case HUNT:
        b = hunt(target);
        break;
    case RESCUE:
        b = rescue(target);
        break;
    case SHADOW:
        b = shadow(target);
        break;
    case LURE:
        b = lure(target);
        break;
    }
    if (pilot.leave_pods && pod_in_line()) b &= ~action_mask(ACTION_FIRE);
    if (!pilot.looking_ahead) {
        b = keep_off_hits(b);
        if (mode == HUNT && !let_seize && smart_bombs > 0 && blast_counter == 0 &&
            pilot.life_frame - pilot.last_bomb > BOMB_GAP_FRAMES &&
            blastable_on_screen() >= BOMB_CROWD) {
            b |= action_mask(ACTION_SMART_BOMB);
            pilot.last_bomb = pilot.life_frame;
        }
    }
    remember_slots();
    return b;
}

// A new ship at a level (re)start: the opening again, nothing chased.
// Called by make_demo and demo_pilot_start.
void pilot_new_life() {
    pilot.life_frame = 0;
    pilot.target = -1;
    pilot.last_bomb = -100000;
    pilot.fire_frees = false;
    pilot.way_out_left = 0;
    for (int h = 0; h < NUM_HUMANOIDS; h++)
        pilot.seen_human[h] = humanoids[h].state;
    remember_slots();
}

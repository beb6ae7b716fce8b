// Plays recorded games headless: the whole-game regression check, the tool
// that makes and renews the recordings kept beside it, and the measure of
// what an attract-mode demo shows a watcher.
// Usage (from the build folder, which holds data/):
//   ./replay FILE
//       plays FILE back and prints "played back N frames, score S, digest D";
//       status 0 when every frame played and every stored digest matched,
//       1 when play went another way (the first checkpoint that differs is
//       named) or the file cannot be played
//   ./replay --update FILE
//       plays FILE back and writes it again with the digests and score that
//       today's rules give (the actions stay; frames after a game over go)
//   ./replay --make FILE LEVEL FRAMES SEED [--no-aliens] [--lives N] [--pilot]
//                  [--let-seize] [--leave-pods] [--idle N]
//       plays FRAMES frames on level LEVEL (1..21), with 1005 lives unless
//       --lives says otherwise, in stretches of random actions and of a
//       simple pilot that hunts the nearest alien, both driven by the tool's
//       own generator seeded from SEED; writes the actions the ship took and
//       then runs --update on the file in a fresh process for its digests.
//       With --pilot the demos' pilot flies every frame and the game stops
//       where its level is cleared, as a demo does: it hunts like a player
//       showing off, plays each next few frames ahead (in a child process) to
//       raise the shield just before a hit, and fires at a lander carrying a
//       humanoid only when playing ahead shows the humanoid falling free.
//       --let-seize makes it hold its fire after an opening burst and stay
//       near the landers going for humanoids, so one is seized in view and
//       then shot free. --idle N holds no button for the first N frames.
//       It prints the frames where play first shows a seizure, a rescue,
//       open space and a boss
//   ./replay --pages FILE OUT
//       plays FILE back as the first form does and writes OUT: a line
//       "N CRC" for every page the playback flips (N from 1, banners, fades
//       and bonus screens included), CRC the CRC-32 of the page's raw 16-bit
//       pixels row after row, so a page read off another screen can be found
//       among them
//   ./replay --measure FILE [--shots DIR]
//       plays FILE as the attract mode shows it (a cleared level ends it)
//       and measures what a watcher sees: a line per second of play (60
//       frames: whether the ship moved, the aliens on screen, bursts fired,
//       kills, still frames and what happened), a summary and the checks a
//       demo must pass: at most STILL_LIMIT frames in a row with neither the
//       ship moving, nor a burst, nor an alien moving on screen; an alien on
//       screen or a burst within ACTION_LIMIT frames of every level start;
//       30 to 60 seconds; at most one ship lost; aliens on screen in most
//       seconds. Status 0 when they pass and the file plays as recorded.
//       --shots DIR writes the screen of the first frame of every second as
//       DIR/NNN.png (000 = the first frame)
// One game per process: the game's random numbers must start afresh.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <zlib.h>

#include "alien/alien.h"
#include "alien/behaviour.h"
#include "alien/level_table.h"
#include "display/pages.h"
#include "platform/input.h"
#include "player/alien_shots.h"
#include "player/humanoid.h"
#include "player/ship.h"
#include "player/shot.h"
#include "player/world.h"
#include "shell/digest.h"
#include "shell/game.h"
#include "shell/headless.h"
#include "shell/recording.h"
#include "state/game_state.h"

namespace {

constexpr int DEFAULT_LIVES = 1005;  // as -U gives: play lasts the whole recording
constexpr int MIN_HOLD = 6;          // frames a made-up set of actions is held, at least
constexpr int HOLD_SPREAD = 35;      // ... and at most this many more
constexpr int STRETCH_MIN = 150;     // frames of one kind of input (random or pilot), at least
constexpr int STRETCH_SPREAD = 300;  // ... and at most this many more
constexpr double PX = 65536.0;       // one pixel in Fixed
constexpr double HEADING_UNIT = 2.0 * M_PI / 256.0;  // a heading unit in radians

// How often a made-up set of actions holds each action, in 256ths.
struct ActionOdds {
    int bit;   // ActionBit
    int odds;  // out of 256
};

const ActionOdds MADE_UP_ODDS[] = {
    {ACTION_FIRE, 200},         // a busy trigger
    {ACTION_THRUST, 128},       // flying half the time
    {ACTION_ROTATE_NEG, 80},    // turning one way...
    {ACTION_ROTATE_POS, 80},    // ...or the other (both: no turn)
    {ACTION_REVERSE, 16},       // braking now and then
    {ACTION_SHIELD, 12},        // the shield once in a while
    {ACTION_HYPERSPACE, 6},     // rare jumps
    {ACTION_SMART_BOMB, 5},     // rare Organic Blasts
    {ACTION_WEAPON_NEXT, 8},    // weapon changes
    {ACTION_WEAPON_PREV, 4},
    {ACTION_THRUST_ALT, 10},    // the second thrust button
};

Recording made_up;  // --make builds its recording here (static: it is large)

// How --make chooses the actions.
struct MakeOptions {
    bool pilot_only;  // the demos' pilot flies every frame
    bool let_seize;   // ... and lets a lander seize a humanoid before shooting it
    bool leave_pods;  // ... and never chases a pod
    int idle;         // frames at the start with no button held
};

// Frames where a made-up game first showed what a demo is chosen for; -1 = never.
struct Sights {
    int seizure = -1;  // a lander holds a humanoid
    int rescue = -1;   // a humanoid dropped by its shot carrier is falling
    int space = -1;    // the planet is lost
    int boss = -1;     // a boss is up
};

// The tool's own generator (xorshift32): the game's rand() is never touched.
uint32_t next_random(uint32_t &state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// The usage text, with status 2. Called on any command line it cannot take.
int usage() {
    fprintf(stderr, "usage: replay FILE\n"
                    "       replay --update FILE\n"
                    "       replay --make FILE LEVEL FRAMES SEED [--no-aliens] [--lives N] [--pilot]\n"
                    "                     [--let-seize] [--leave-pods] [--idle N]\n"
                    "       replay --pages FILE OUT\n"
                    "       replay --measure FILE [--shots DIR]\n");
    return 2;
}

// Reads the file to play, with a message when it cannot be played.
bool load(const char *path) {
    const RecordingStatus status = load_playback(path);
    if (status == RECORDING_OK) return true;
    fprintf(stderr, "Cannot play back %s: %s\n", path, recording_status_text(status));
    return false;
}

// Plays the loaded file; with renew set, the file is recorded again as it plays.
int play(const char *path, bool renew) {
    if (!load(path)) return 1;
    if (!headless_init(true)) {
        fprintf(stderr, "cannot start the library headless\n");
        return 1;
    }
    if (renew && !set_recording_path(path)) return 1;
    const bool matched = headless_replay();
    if (renew) {
        // The file read back must end as this playback did.
        const bool renewed = read_recording_file(path, made_up) == RECORDING_OK &&
                             made_up.final_digest == playback_report.digest;
        printf("%s: %s\n", path, renewed ? "renewed" : "NOT renewed");
        return renewed ? 0 : 1;
    }
    printf("%s: %s\n", path, matched ? "plays as recorded" : "DIFFERS from the recording");
    return matched ? 0 : 1;
}

FILE *pages_out = nullptr;      // --pages writes its list here
unsigned long pages_listed = 0;  // pages written to it so far

// The CRC-32 of a 16-bit page's pixels, row after row with nothing between
// rows: what a screen shows of the page byte for byte. Called by list_page.
unsigned long page_crc(BITMAP *page) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const uInt row_bytes = static_cast<uInt>(page->w * 2);
    for (int y = 0; y < page->h; y++) crc = crc32(crc, page->line[y], row_bytes);
    return crc;
}

// The flip watcher of --pages: one line per page flipped.
void list_page(BITMAP *page) { fprintf(pages_out, "%lu %08lx\n", ++pages_listed, page_crc(page)); }

// --pages FILE OUT: plays FILE back, listing every page it flips into OUT.
int list_pages(const char *path, const char *out_path) {
    pages_out = fopen(out_path, "w");
    if (!pages_out) {
        fprintf(stderr, "Cannot write %s: %s\n", out_path, strerror(errno));
        return 1;
    }
    set_flip_watcher(list_page);
    const int status = play(path, false);
    set_flip_watcher(nullptr);
    if (fclose(pages_out) != 0) {
        fprintf(stderr, "Cannot write %s: %s\n", out_path, strerror(errno));
        return 1;
    }
    return status;
}

// A whole number from the command line, or `fallback` when it is not one.
long number(const char *text, long fallback) {
    char *end = nullptr;
    errno = 0;
    const long v = strtol(text, &end, 10);
    return (errno != 0 || end == text || *end != '\0') ? fallback : v;
}

// A set of random actions, by the odds of the table.
ActionBits random_actions(uint32_t &rng) {
    ActionBits actions = 0;
    for (const ActionOdds &row : MADE_UP_ODDS) {
        if (static_cast<int>(next_random(rng) % 256) < row.odds) actions |= action_mask(row.bit);
    }
    return actions;
}

// Whether the pilot may chase this slot: anything there that can be shot.
bool worth_chasing(const Alien &a) {
    return a.state != INACTIVE && a.state != WARPING && a.state < EXPLODING;
}

// The simple pilot of the made-up recordings' pilot stretches: turns toward
// the nearest alien, thrusts while it is far, fires when facing it and backs
// off when it is close.
ActionBits pilot_actions() {
    double best = 1e9, to_x = 0, to_y = 0;
    for (const Alien &a : aliens) {
        if (!worth_chasing(a)) continue;
        const double dx = (a.x + a.box_x + a.box_w / 2) / PX - (ship.x / PX + 11.5);
        const double dy = (a.y + a.box_y + a.box_h / 2) / PX - (ship.y / PX + 10.5);
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d < best) {
            best = d;
            to_x = dx;
            to_y = dy;
        }
    }
    if (best >= 1e9) return action_mask(ACTION_THRUST_ALT);  // nothing to chase: roam
    const double want = std::atan2(to_y, to_x) / HEADING_UNIT;  // 0 right, 64 down
    const double turn = std::fmod(want - ship.angle / PX + 384.0, 256.0) - 128.0;
    ActionBits actions = 0;
    if (turn < -2.0) actions |= action_mask(ACTION_ROTATE_NEG);
    if (turn > 2.0) actions |= action_mask(ACTION_ROTATE_POS);
    if (std::fabs(turn) < 16.0 && best < 500.0) actions |= action_mask(ACTION_FIRE);
    if (std::fabs(turn) < 32.0 && best > 180.0) actions |= action_mask(ACTION_THRUST_ALT);
    if (best < 60.0) actions |= action_mask(ACTION_REVERSE);
    return actions;
}

// ---------------------------------------------------------------------------
// The demos' pilot: flies as a player showing the game off would. It picks a
// target and keeps it (no dithering between two aliens), leads its shots,
// keeps a distance it can turn in, and looks ahead by playing the next frames
// in a child process: the shield goes up just before a hit, and a lander
// carrying a humanoid is fired at only when the humanoid then falls free.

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

// The way from the ship's hit box centre to a point, in pixels.
struct Way {
    double dx, dy, d;
};

// The way to a world point in Fixed.
Way way_to(Fixed x, Fixed y) {
    const double dx = x / PX - (ship.x / PX + 11.5);
    const double dy = y / PX - (ship.y / PX + 10.5);
    return {dx, dy, std::sqrt(dx * dx + dy * dy)};
}

// The way to an alien's hit box centre.
Way way_to_alien(const Alien &a) {
    return way_to(a.x + a.box_x + a.box_w / 2, a.y + a.box_y + a.box_h / 2);
}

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
        const double d = way_to(aliens[i].x, aliens[i].y).d;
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
        const double cost = GUARD_SHIP_WEIGHT * way_to(man.x, man.y).d + lander;
        if (cost < best_cost) {
            best = h;
            best_cost = cost;
        }
    }
    return best;
}

// Flies toward a goal point and, once there, turns the nose onto `face_gap`.
ActionBits fly_to(Fixed goal_x, Fixed goal_y, double face_gap) {
    const Way w = way_to(goal_x, goal_y);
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
        if (s.life > 0 && way_to(s.x, s.y).d < THREAT_PX) return true;
    }
    return false;
}

ActionBits demo_pilot_actions();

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
        const Way w = way_to(aliens[next].x, aliens[next].y);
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
                                    : heading_gap(way_to(humanoids[h].x, humanoids[h].y).dx,
                                                  way_to(humanoids[h].x, humanoids[h].y).dy);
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

// The demos' pilot: one frame's actions. Called by --make for every frame
// of a demo, and by its own look ahead in the child.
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

// ---------------------------------------------------------------------------
// The measure: what a watcher of a demo sees, frame by frame.

constexpr int FRAMES_PER_SECOND = 60;
constexpr int WARP_SPARKLE_PHASE = 100; // a lander warping in shows its sparkle below this
constexpr int STILL_LIMIT = 90;         // frames in a row with nothing moving, at most
constexpr int ACTION_LIMIT = 60;        // frames from a level start to the first action, at most
constexpr int MIN_DEMO_FRAMES = 30 * FRAMES_PER_SECOND;
constexpr int MAX_DEMO_FRAMES = 60 * FRAMES_PER_SECOND;
constexpr int MAX_SHIPS_LOST = 1;
constexpr int MIN_ALIEN_SECONDS_PERCENT = 75; // seconds with an alien on screen, at least
constexpr int EVENTS_TEXT = 200;

// One alien slot as the watcher saw it at the end of a frame.
struct SlotLook {
    int state;
    int px, py; // world pixel
    int life;
    bool shown; // drawn within the view
};

// The screen's content at the end of a frame, as far as the measure cares.
struct Look {
    int ship_px, ship_py, ship_frame, ship_state;
    int shield_timer, smart_bombs;
    SlotLook slots[MAX_ALIENS];
    int human_state[NUM_HUMANOIDS];
};

// The tallies of one second.
struct SecondTally {
    int moved;       // frames the ship moved or turned
    int bursts;      // bursts fired
    int kills;       // aliens destroyed
    int still;       // frames with nothing moving
    int most_aliens; // most aliens on screen in one frame
    char events[EVENTS_TEXT];
};

// Everything the measure adds up over a demo.
struct Watch {
    Look last;
    bool seen_one = false;
    int frames = 0;        // frames of play watched
    int life_frames = 0;   // since the last level start
    int first_action = -1; // frame of the life with the first alien on screen or burst
    int slowest_start = 0; // the most frames any start took to its first action
    int starts = 0;        // level starts (the first and one per lost ship)
    int still_run = 0, longest_still = 0, longest_still_end = 0;
    int bursts = 0, kills = 0, deaths = 0, shields = 0, bombs = 0;
    int seizures = 0, seizures_seen = 0, rescues = 0, rescues_seen = 0;
    int landed = 0, landed_seen = 0, lost = 0;
    int boss_frames = 0, boss_seen = 0, boss_hits = 0, boss_killed = 0;
    int seconds = 0, alien_seconds = 0;
    long alien_frames = 0; // aliens on screen, added up over the frames
    bool cleared = false;
    bool game_over = false;       // the last ship was lost
    SecondTally second = {};
};

// Whether an alien in this state is drawn: the active kinds, the debris of
// one destroyed, and a lander's warp-in sparkle.
bool drawn(const Alien &a) {
    if (a.state == WARPING) return a.phase < WARP_SPARKLE_PHASE;
    return state_is_active(a.state) || a.state == EXPLODING;
}

// Whether a world point's sprite shows in the view at the camera.
bool in_view(Fixed x, Fixed y, int cam_x, int cam_y) {
    return is_visible(VIS_SPRITE, to_screen(x, cam_x), to_screen(y, cam_y));
}

// The look at the end of a frame drawn with the camera at (cam_x, cam_y).
Look look_now(int cam_x, int cam_y) {
    Look l;
    l.ship_px = fixed_pixel(ship.x);
    l.ship_py = fixed_pixel(ship.y);
    l.ship_frame = (ship.angle >> 19) & 31;
    l.ship_state = ship.state;
    l.shield_timer = shield_timer;
    l.smart_bombs = smart_bombs;
    for (int i = 0; i < MAX_ALIENS; i++) {
        const Alien &a = aliens[i];
        l.slots[i] = {a.state, fixed_pixel(a.x), fixed_pixel(a.y), a.life,
                      drawn(a) && in_view(a.x, a.y, cam_x, cam_y)};
    }
    for (int h = 0; h < NUM_HUMANOIDS; h++)
        l.human_state[h] = humanoids[h].state;
    return l;
}

// Adds a word to the second's events.
void note_event(Watch &w, const char *what) {
    char *e = w.second.events;
    const size_t used = strlen(e);
    snprintf(e + used, EVENTS_TEXT - used, "%s%s", used ? ", " : "", what);
}

// The events of the humanoids between two looks, whether in view or not.
void watch_humanoids(Watch &w, const Look &before, const Look &now, int cam_x, int cam_y) {
    for (int h = 0; h < NUM_HUMANOIDS; h++) {
        const int was = before.human_state[h], is = now.human_state[h];
        if (was == is) continue;
        const bool seen = in_view(humanoids[h].x, humanoids[h].y, cam_x, cam_y);
        if (is == HUMAN_SEIZED) {
            w.seizures++;
            w.seizures_seen += seen;
            note_event(w, seen ? "seizure in view" : "seizure");
        } else if (was == HUMAN_SEIZED && is == HUMAN_FALLING) {
            w.rescues++;
            w.rescues_seen += seen;
            note_event(w, seen ? "rescue in view" : "rescue");
        } else if (was == HUMAN_FALLING && is < HUMAN_SEIZED) {
            w.landed++;
            w.landed_seen += seen;
            note_event(w, seen ? "landed in view" : "landed");
        } else if (is >= HUMAN_DEAD) {
            w.lost++;
            note_event(w, "humanoid lost");
        }
    }
}

// The aliens between two looks: kills, the boss, whether any on screen moved;
// returns how many active ones are on screen now.
int watch_aliens(Watch &w, const Look &before, const Look &now, bool &moved) {
    int on_screen = 0;
    for (int i = 0; i < MAX_ALIENS; i++) {
        const SlotLook &was = before.slots[i], &is = now.slots[i];
        if (is.shown && state_is_active(is.state)) on_screen++;
        if (is.shown &&
            (is.px != was.px || is.py != was.py || is.state == EXPLODING || is.state == WARPING))
            moved = true;
        if (state_is_active(was.state) && is.state == EXPLODING) {
            w.kills++;
            w.second.kills++;
            if (was.state == BOSS) {
                w.boss_killed++;
                note_event(w, "boss destroyed");
            }
        }
        if (is.state == BOSS) {
            if (was.state != BOSS) note_event(w, "boss up");
            if (was.state == BOSS && is.life < was.life) w.boss_hits += was.life - is.life;
            w.boss_frames++;
            w.boss_seen += is.shown;
        }
    }
    return on_screen;
}

// Whether a burst left the ship this frame: a shot in its first frame.
bool burst_fired() {
    for (const Shot &s : ship_shots) {
        if (s.life == SHIP_SHOT_LIFE - 1) return true;
    }
    return false;
}

// Prints the second's line and starts the next. Called every 60 frames and
// for the last, shorter one.
void close_second(Watch &w, FILE *out, int frames_in_it) {
    SecondTally &s = w.second;
    w.seconds++;
    if (s.most_aliens > 0) w.alien_seconds++;
    fprintf(out,
            "second %3d: moved %2d/%d, aliens on screen %2d, bursts %2d, kills %d, still %2d%s%s\n",
            w.seconds, s.moved, frames_in_it, s.most_aliens, s.bursts, s.kills, s.still,
            s.events[0] ? "; " : "", s.events);
    s = SecondTally{};
}

// A level (re)start: the banner has shown; the next action is timed from here.
void watch_start(Watch &w) {
    w.starts++;
    w.life_frames = 0;
    w.first_action = -1;
}

// Adds a frame that ended with `r`, drawn with the camera at (cam_x, cam_y).
void watch_frame(Watch &w, FILE *out, int cam_x, int cam_y, FrameResult r) {
    const Look now = look_now(cam_x, cam_y);
    const Look &before = w.seen_one ? w.last : now;
    w.frames++;
    w.life_frames++;
    bool alien_moved = false;
    const int on_screen = watch_aliens(w, before, now, alien_moved);
    watch_humanoids(w, before, now, cam_x, cam_y);
    const bool ship_moved = now.ship_state == SHIP_FLYING &&
                            (now.ship_px != before.ship_px || now.ship_py != before.ship_py ||
                             now.ship_frame != before.ship_frame);
    const bool burst = burst_fired();
    if (w.life_frames > 1 && now.shield_timer > before.shield_timer) {
        w.shields++;
        note_event(w, "shield");
    }
    if (now.smart_bombs < before.smart_bombs) {
        w.bombs++;
        note_event(w, "Organic Blast");
    }
    if (w.first_action < 0 && (on_screen > 0 || burst)) {
        w.first_action = w.life_frames;
        if (w.first_action > w.slowest_start) w.slowest_start = w.first_action;
    }
    const bool still = !ship_moved && !burst && !alien_moved;
    w.still_run = still ? w.still_run + 1 : 0;
    if (w.still_run > w.longest_still) {
        w.longest_still = w.still_run;
        w.longest_still_end = w.frames;
    }
    SecondTally &s = w.second;
    s.moved += ship_moved;
    s.bursts += burst;
    w.bursts += burst;
    s.still += still;
    if (on_screen > s.most_aliens) s.most_aliens = on_screen;
    w.alien_frames += on_screen;
    if (r == FRAME_SHIP_DESTROYED) {
        w.deaths++;
        note_event(w, "ship lost");
        // A start whose ship was lost before any action took all its frames.
        if (w.first_action < 0 && w.life_frames > w.slowest_start) w.slowest_start = w.life_frames;
    }
    if (r == FRAME_LEVEL_COMPLETE) {
        w.cleared = true;
        note_event(w, "level cleared");
    }
    w.last = now;
    w.seen_one = true;
    if (w.frames % FRAMES_PER_SECOND == 0) close_second(w, out, FRAMES_PER_SECOND);
}

// A check of the measure: a value and the range it must lie in.
struct Check {
    const char *what;
    int value;
    int low, high;
};

// Prints the summary and the checks; true when every check passed.
bool report_watch(Watch &w, FILE *out) {
    if (w.frames % FRAMES_PER_SECOND != 0) close_second(w, out, w.frames % FRAMES_PER_SECOND);
    // A start that never came to any action counts all its frames.
    if (w.first_action < 0 && w.life_frames > w.slowest_start) w.slowest_start = w.life_frames;
    const char *ending = w.cleared     ? "ends where the level is cleared"
                         : w.game_over ? "ends in game over"
                                       : "ends where the frames run out";
    fprintf(out, "summary: %d frames (%.1f s), %d level start%s, %s\n", w.frames,
            w.frames / static_cast<double>(FRAMES_PER_SECOND), w.starts, w.starts == 1 ? "" : "s",
            ending);
    fprintf(out,
            "summary: longest still %d frames (ending at frame %d), first action at most %d "
            "frames after a level start, aliens on screen in %d of %d seconds (%.1f a frame)\n",
            w.longest_still, w.longest_still_end, w.slowest_start, w.alien_seconds, w.seconds,
            w.frames ? static_cast<double>(w.alien_frames) / w.frames : 0.0);
    fprintf(out,
            "summary: bursts %d, kills %d, ships lost %d, shields raised %d, Organic Blasts %d\n",
            w.bursts, w.kills, w.deaths, w.shields, w.bombs);
    fprintf(out,
            "summary: seizures %d (%d in view), rescues %d (%d in view), landed %d (%d in view), "
            "humanoids lost %d\n",
            w.seizures, w.seizures_seen, w.rescues, w.rescues_seen, w.landed, w.landed_seen,
            w.lost);
    fprintf(out, "summary: boss up %d frames (%d on screen), boss hits %d, boss destroyed %d\n",
            w.boss_frames, w.boss_seen, w.boss_hits, w.boss_killed);
    const int alien_percent = w.seconds ? 100 * w.alien_seconds / w.seconds : 0;
    const Check checks[] = {
        {"frames of play", w.frames, MIN_DEMO_FRAMES, MAX_DEMO_FRAMES},
        {"longest still stretch (frames)", w.longest_still, 0, STILL_LIMIT},
        {"frames from a level start to the first action", w.slowest_start, 0, ACTION_LIMIT},
        {"ships lost", w.deaths, 0, MAX_SHIPS_LOST},
        {"seconds with aliens on screen (percent)", alien_percent, MIN_ALIEN_SECONDS_PERCENT, 100},
    };
    bool passed = true;
    for (const Check &c : checks) {
        const bool ok = c.value >= c.low && c.value <= c.high;
        fprintf(out, "check %s: %d (%d..%d) %s\n", c.what, c.value, c.low, c.high,
                ok ? "ok" : "FAILS");
        passed = passed && ok;
    }
    return passed;
}

// The game's own lines go to /dev/null from here on; the returned stream
// writes where standard output went.
FILE *quiet_game_lines() {
    fflush(stdout);
    const int kept = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    FILE *out = kept >= 0 ? fdopen(kept, "w") : nullptr;
    return out ? out : stderr;
}

// The screen of the frame just played as DIR/NNN.png.
bool save_screen(const char *dir, int second) {
    char path[RECORDING_PATH_SIZE];
    snprintf(path, sizeof path, "%s/%03d.png", dir, second);
    return save_bitmap(path, draw_page(), nullptr) == 0;
}

// --measure: plays FILE as a demo shows it, checking its digests as it
// goes, and measures what it shows.
int measure(int argc, char **argv) {
    if (argc < 3) return usage();
    const char *path = argv[2];
    const char *shots = nullptr;
    for (int i = 3; i < argc; i++) {
        if (strcmp(argv[i], "--shots") == 0 && i + 1 < argc) {
            shots = argv[++i];
        } else {
            return usage();
        }
    }
    const RecordingStatus status = read_recording_file(path, made_up);
    if (status != RECORDING_OK) {
        fprintf(stderr, "Cannot measure %s: %s\n", path, recording_status_text(status));
        return 1;
    }
    if (shots && mkdir(shots, 0777) != 0 && errno != EEXIST) {
        fprintf(stderr, "Cannot make %s: %s\n", shots, strerror(errno));
        return 1;
    }
    if (!headless_init(true)) {
        fprintf(stderr, "cannot start the library headless\n");
        return 1;
    }
    FILE *out = quiet_game_lines();
    aliens_enabled = made_up.aliens_enabled;
    headless_start_game(made_up.start_level);
    lives = made_up.start_lives;
    Watch w;
    watch_start(w);
    int first_bad = 0;
    bool over = false;
    for (int run = 0; run < made_up.run_count && !over; run++) {
        for (int f = 0; f < made_up.runs[run].frames && !over; f++) {
            const int cam_x = camera_x, cam_y = camera_y;
            arm_played_actions(made_up.runs[run].actions);
            const FrameResult r = headless_frame(0);
            disarm_played_actions();
            watch_frame(w, out, cam_x, cam_y, r);
            if (shots && (w.frames - 1) % FRAMES_PER_SECOND == 0 &&
                !save_screen(shots, (w.frames - 1) / FRAMES_PER_SECOND)) {
                fprintf(stderr, "Cannot write the screens to %s\n", shots);
                shots = nullptr;
            }
            const int n = w.frames;
            if (first_bad == 0 && n % CHECKPOINT_INTERVAL == 0 &&
                n / CHECKPOINT_INTERVAL <= made_up.checkpoint_count &&
                made_up.checkpoints[n / CHECKPOINT_INTERVAL - 1] != state_digest()) {
                first_bad = n;
            }
            if (r == FRAME_LEVEL_COMPLETE) {
                over = true; // a demo shows one level
            } else if (r == FRAME_SHIP_DESTROYED) {
                if (headless_end_level(r) == GAME_OVER) {
                    over = true;
                    w.game_over = true;
                } else {
                    start_level();
                    watch_start(w);
                }
            }
        }
    }
    if (first_bad == 0 && w.frames == made_up.frames && state_digest() != made_up.final_digest)
        first_bad = w.frames;
    const bool passed = report_watch(w, out);
    if (first_bad != 0) {
        fprintf(out, "measure: %s plays another way (the digest after frame %d differs)\n", path,
                first_bad);
    }
    fprintf(out, "measure: %s\n", passed && first_bad == 0 ? "PASS" : "FAIL");
    fflush(out);
    return passed && first_bad == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------
// --make

// Notes the first frame of each sight a demo may be chosen for.
void note_sights(Sights &seen, int frame) {
    for (const Alien &h : humanoids) {
        if (h.state == HUMAN_SEIZED && seen.seizure < 0) seen.seizure = frame;
        if (h.state == HUMAN_FALLING && seen.rescue < 0 && seen.seizure >= 0) seen.rescue = frame;
    }
    if (in_space && seen.space < 0) seen.space = frame;
    for (const Alien &a : aliens) {
        if (a.state == BOSS && seen.boss < 0) seen.boss = frame;
    }
}

// Plays `frames` frames from the start of `level` (0-based), choosing each
// frame's actions as the stretch in hand says, and keeps the actions the
// ship took in made_up; returns the digest after the last frame. With the
// demos' pilot flying, a cleared level ends it, as a demo ends there.
StateDigest play_made_up(int level, int frames, int aliens, int start_lives, uint32_t rng,
                         const MakeOptions &opt) {
    Sights seen;
    aliens_enabled = aliens;
    headless_start_game(level);
    lives = start_lives;
    start_recording(made_up, level, aliens, start_lives);
    pilot.let_seize = opt.let_seize;
    pilot.leave_pods = opt.leave_pods;
    pilot_new_life();
    int stretch_left = 0, hold_left = 0;
    bool piloted = false;
    ActionBits held = 0;
    StateDigest digest = state_digest();
    while (made_up.frames < frames) {
        if (opt.pilot_only) {
            piloted = true;
        } else if (stretch_left-- <= 0) {
            piloted = !piloted;
            stretch_left = STRETCH_MIN + static_cast<int>(next_random(rng) % (STRETCH_SPREAD + 1));
        }
        if (opt.pilot_only) {
            held = demo_pilot_actions();
        } else if (piloted) {
            held = pilot_actions();
        } else if (hold_left-- <= 0) {
            held = random_actions(rng);
            hold_left = MIN_HOLD + static_cast<int>(next_random(rng) % (HOLD_SPREAD + 1));
        }
        if (made_up.frames < opt.idle) held = 0;
        arm_played_actions(held);
        const FrameResult r = headless_frame(0);
        disarm_played_actions();
        append_frame(made_up, last_actions);
        note_sights(seen, made_up.frames);
        digest = state_digest();
        made_up.final_score = score;
        if (r == FRAME_CONTINUE) continue;
        if (r == FRAME_LEVEL_COMPLETE && opt.pilot_only) break;
        if (headless_end_level(r) == GAME_OVER) break;
        start_level();
        pilot_new_life();
    }
    printf("sights: seizure %d, rescue %d, space %d, boss %d\n", seen.seizure, seen.rescue,
           seen.space, seen.boss);
    return digest;
}

// --make: plays made-up input, writes the actions without digests, then
// renews the file in a fresh process, where the game's random numbers start
// as they do in any first game.
int make(int argc, char **argv) {
    if (argc < 6) return usage();
    const char *path = argv[2];
    const long level = number(argv[3], 0), frames = number(argv[4], 0);
    const uint32_t seed = static_cast<uint32_t>(number(argv[5], 0));
    int aliens = 1;
    long start_lives = DEFAULT_LIVES;
    MakeOptions opt = {false, false, false, 0};
    for (int i = 6; i < argc; i++) {
        if (strcmp(argv[i], "--no-aliens") == 0) {
            aliens = 0;
        } else if (strcmp(argv[i], "--pilot") == 0) {
            opt.pilot_only = true;
        } else if (strcmp(argv[i], "--let-seize") == 0) {
            opt.let_seize = true;
        } else if (strcmp(argv[i], "--leave-pods") == 0) {
            opt.leave_pods = true;
        } else if (strcmp(argv[i], "--idle") == 0 && i + 1 < argc) {
            opt.idle = static_cast<int>(number(argv[++i], 0));
        } else if (strcmp(argv[i], "--lives") == 0 && i + 1 < argc) {
            start_lives = number(argv[++i], 0);
        } else {
            return usage();
        }
    }
    if (level < 1 || level > NUM_LEVELS || frames < 1 || frames > MAX_RECORDED_FRAMES ||
        seed == 0 || start_lives < 1 || start_lives > MAX_START_LIVES ||
        ((opt.let_seize || opt.leave_pods) && !opt.pilot_only)) {
        return usage();
    }
    if (!headless_init(true)) {
        fprintf(stderr, "cannot start the library headless\n");
        return 1;
    }
    const StateDigest digest = play_made_up(static_cast<int>(level) - 1, static_cast<int>(frames),
                                            aliens, static_cast<int>(start_lives), seed, opt);
    printf("made %d frames, score %d, digest %08x\n", made_up.frames, made_up.final_score,
           static_cast<unsigned>(digest));
    made_up.final_score = 0;  // the renewal fills in the end
    made_up.checkpoint_count = made_up.frames / CHECKPOINT_INTERVAL;  // zeros until renewed
    if (!write_recording_file(path, made_up)) {
        fprintf(stderr, "Could not write %s: %s\n", path, strerror(errno));
        return 1;
    }
    fflush(stdout);
    char update[] = "--update";
    char *again[] = {argv[0], update, argv[2], nullptr};
    execv("/proc/self/exe", again);
    fprintf(stderr, "Could not run the renewal of %s: %s\n", path, strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2 && argv[1][0] != '-') return play(argv[1], false);
    if (argc == 3 && strcmp(argv[1], "--update") == 0) return play(argv[2], true);
    if (argc == 4 && strcmp(argv[1], "--pages") == 0) return list_pages(argv[2], argv[3]);
    if (argc >= 2 && strcmp(argv[1], "--make") == 0) return make(argc, argv);
    if (argc >= 2 && strcmp(argv[1], "--measure") == 0) return measure(argc, argv);
    return usage();
}

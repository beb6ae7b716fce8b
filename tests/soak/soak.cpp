// Soak run: one long game played headless through the level loop's own rules,
// with a thousand extra lives, checking the game's invariants after every
// frame. Usage (from the build folder, which holds data/):
//   ./soak <seed> <frames>
// The input alternates between stretches of random buttons and stretches of a
// simple pilot that hunts the nearest alien, both driven by the soak's own
// generator seeded from <seed>: the same seed plays the same game. While a
// boss is up the pilot flies alone: a boss takes up to 240 hits within one
// life (a lost life brings the level's waves back), which random buttons never
// land, and without that the later levels are never reached. The game's
// own chatter goes to /dev/null (SOAK_VERBOSE=1 keeps it); the report goes to
// standard output and ends with "soak ok", or names the broken rule, the frame
// and the state, and exits with status 1.
#include <unistd.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "alien/alien.h"
#include "alien/behaviour.h"
#include "alien/level_table.h"
#include "platform/input.h"
#include "player/alien_shots.h"
#include "player/humanoid.h"
#include "player/ship.h"
#include "player/shot.h"
#include "player/world.h"
#include "shell/game.h"
#include "shell/headless.h"
#include "ship_centre.h"

namespace {

constexpr long LIFE_FRAME_LIMIT = 30000;  // a level (re)start still running after this is stuck
constexpr int EXTRA_LIVES = 1000;          // what option -U gives the first game
constexpr int SOAK_SHIELD = 4400;          // every life starts with at least this reserve
constexpr int SHIELD_KEPT = 2000;          // the pilot's reserve for bosses
constexpr double BOSS_GUARD = 60.0;        // a boss or a shot this close raises the shield
constexpr double LAST_RESORT = 20.0;       // away from bosses, only this close
constexpr int MIN_STRETCH = 200;           // frames of one input mode, at least...
constexpr int STRETCH_SPREAD = 400;        // ...plus up to this many more
constexpr int MAX_HOLD = 40;               // frames a random button set is held

FILE *report = stdout;  // where the soak's own lines go

// The soak's own generator (xorshift64*): the game's rand() is never touched.
struct Rng {
    uint64_t s;
    uint32_t next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return static_cast<uint32_t>((s * 0x2545F4914F6CDD1DULL) >> 32);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

// ---------------------------------------------------------------------------
// Where things may be: the world, widened by what the rules let each kind do.

constexpr double PX = 65536.0;
constexpr double TURN_RAD = 2.0 * M_PI / 256.0;  // one heading unit in radians
// The soft speed limit takes a quarter of the excess each frame, so the excess
// settles below four frames of thrust.
constexpr double SHIP_TOP_SPEED = (SHIP_MAX_SPEED + 4.0 * SHIP_THRUST) / PX;
constexpr double SHOT_KNOCK = (6.0 + SHIP_TOP_SPEED) / 2.0;  // a surviving hit moves half a shot
constexpr double HITS_PER_FRAME = 3.0 / 4.0;  // a triple burst every fourth frame
constexpr double SHOT_REACH = SHIP_SHOT_LIFE * (6.0 + SHIP_TOP_SPEED);
constexpr double ASCENT = 18.0;       // a lander climbs this high with its humanoid
constexpr double FALL = HUMAN_FALL_FRAMES / 2.0;  // a dropped humanoid falls half a pixel a frame
constexpr int LONGEST_PAUSE = 100;    // the boss's stop: the longest pause a slot can inherit
constexpr int MUTANT_SPEED = 4, BOSS_SPEED = 4, PODLET_SPEED = 4;  // pixels per frame
constexpr double FASTEST_STORED_SPEED = 4.0;  // per axis: baiters, podlets and the boss

// How far outside the world each kind of slot may stray, by the rule that
// moves it.
enum Reach : int {
    REACH_NONE,      // free slot or a reserved state: not checked here
    REACH_LANDER,    // spawn bands, a search's overshoot and the climb
    REACH_WRAPPING,  // wraps around the world on its own step; cannot survive a hit
    REACH_BIT,       // wraps, but shots knock it about while it pauses
    REACH_MUTANT,    // no wrap: circles after the point behind the ship
    REACH_PODLET,    // no wrap: a long first run, then wide circles
    REACH_BOSS,      // no wrap: wide circles, and shots knock it along their path
    REACH_WRECK,     // debris stays where the alien was: the kind it was decides
    NUM_REACHES
};

// Indexed by AlienState.
constexpr Reach STATE_REACH[NUM_ALIEN_STATES] = {
    REACH_NONE,      // INACTIVE
    REACH_LANDER,    // WARPING
    REACH_LANDER,    // SEARCHING
    REACH_NONE,      // SPOTTED: reserved, flagged by the state check
    REACH_LANDER,    // DESCENDING
    REACH_LANDER,    // ASCENDING
    REACH_LANDER,    // ABDUCTING
    REACH_NONE,      // AGGRESSIVE: reserved, flagged by the state check
    REACH_MUTANT,    // MUTATED
    REACH_WRAPPING,  // BAITER
    REACH_BIT,       // BIT
    REACH_WRAPPING,  // POD
    REACH_PODLET,    // PODLET
    REACH_BOSS,      // BOSS
    REACH_WRECK,     // EXPLODING
    REACH_WRECK,     // DEAD
};
static_assert(sizeof(STATE_REACH) / sizeof(STATE_REACH[0]) == NUM_ALIEN_STATES);

// Radius of the circle flown at `speed` pixels a frame turning `turn` heading
// units every `frames` frames.
double turn_radius(double speed, double turn, double frames) {
    return speed * frames / (turn * TURN_RAD);
}

// How far outside the world a new alien of this row may appear (pixels).
double spawn_depth(const LevelSpec &row) {
    const double top = 99.0 - row.spawn_top;
    const double bottom = row.spawn_bottom + 99.0;
    return top > bottom ? top : bottom;
}

// A lander: its spawn band, plus how far a search carries it past its target
// (speed kept for a whole period), plus its climb. A new lander keeps the
// speed its slot's last occupant left until its first search, and a search
// level with its target on one axis keeps it on that axis.
double lander_margin(const LevelSpec &row) {
    const double approach = (row.approach_speed + 32767) / PX;
    const double chase = row.chase_speed / PX;
    double speed = approach > chase ? approach : chase;
    if (speed < FASTEST_STORED_SPEED) speed = FASTEST_STORED_SPEED;
    const int period = row.search_period > row.retarget_period ? row.search_period
                                                                : row.retarget_period;
    // The first period's run may start out in the spawn band, heading further out.
    return spawn_depth(row) + speed * period + ASCENT + 2.0;
}

// The largest timer_reload any slot can carry into a boss: a podlet's eight
// search periods on the slowest row that has pods, or any lander period.
int largest_inherited_reload() {
    int most = 0;
    for (const LevelSpec &row : level_table) {
        const int podlet = row.pods > 0 ? 8 * row.search_period : 0;
        const int lander = row.search_period > row.retarget_period ? row.search_period
                                                                    : row.retarget_period;
        if (podlet > most) most = podlet;
        if (lander > most) most = lander;
    }
    return most;
}

// Pixels outside the world a slot of this reach may be, for the level in play.
double reach_margin(Reach reach, const Alien &a) {
    const LevelSpec &row = current_spec();
    const double lead16 = AIM_LEAD_FRAMES * SHIP_TOP_SPEED;
    const double lead32 = PODLET_LEAD_FRAMES * SHIP_TOP_SPEED;
    switch (reach) {
    case REACH_LANDER:
        return lander_margin(row);
    case REACH_WRAPPING:
        return spawn_depth(row) + 4.0;
    case REACH_BIT:
        return spawn_depth(row) + LONGEST_PAUSE * HITS_PER_FRAME * SHOT_KNOCK;
    case REACH_MUTANT: {
        const double r = turn_radius(MUTANT_SPEED, ALIEN_TURN_RATE / PX, 1);
        const double start = lander_margin(row) > lead16 ? lander_margin(row) : lead16;
        const double knocks = (LAST_LEVEL / 3) * SHOT_KNOCK;  // a portal mutant's extra lives
        return start + 2.0 * r + MUTANT_SPEED + knocks;
    }
    case REACH_PODLET: {
        const int steps = (row.search_period + 3) / 4;  // frames between turns
        const double r = turn_radius(PODLET_SPEED, ALIEN_TURN_RATE / PX, steps);
        const double first_run = 8.0 * row.search_period;
        const double knocks = 20 * HITS_PER_FRAME * SHOT_KNOCK;  // while its life runs down
        return spawn_depth(row) + first_run + 2.0 * r + lead32 + knocks + PODLET_SPEED;
    }
    case REACH_BOSS: {
        const int reload = a.timer_reload > largest_inherited_reload() ? a.timer_reload
                                                                         : largest_inherited_reload();
        const double steps = (reload + 49) / 20 + 1;
        const double r = turn_radius(BOSS_SPEED, 4.0, steps);
        const double first_run = BOSS_SPEED * steps;
        return spawn_depth(row) + first_run + 2.0 * r + lead16 + SHOT_REACH;
    }
    default:
        return 0.0;
    }
}

// Whether (x, y) lies in the world widened by `margin` pixels on every side.
bool within(Fixed x, Fixed y, double margin) {
    const double px = x / PX, py = y / PX;
    return px >= -margin && px < WORLD_W + margin && py >= -margin && py < WORLD_H + margin;
}

// ---------------------------------------------------------------------------
// What the soak saw.

struct Tally {
    long frames = 0;
    long life_frames = 0;   // frames since the last level (re)start
    long level_frames = 0;  // frames since the level was entered, over every restart
    long longest_level = 0;  // the most frames one level took
    int longest_level_index = 0;
    int idle_frames = 0;    // frames in a row with no live alien outside a survival wave
    int levels_cleared = 0;
    int lives_lost = 0;
    int pilot_lives_lost = 0;  // of those, lost while the pilot flew
    int survival_waves = 0;  // survival waves ended by the ship's loss
    int games = 1;
    long space_frames = 0;
    long pilot_frames = 0;
    bool visited[NUM_LEVELS] = {};
    int last_score = 0;
    Reach last_reach[MAX_ALIENS] = {};  // the kind each slot held before it broke up
};

Tally tally;

// The state every report of a broken rule shows.
void dump_state() {
    fprintf(report,
            "  current_level=%d waves_done=%d extra_waves=%d live_aliens=%d survival_wave=%d\n"
            "  in_space=%d live_humanoids=%d lives=%d score=%d life_frames=%ld level_frames=%ld\n"
            "  ship state=%d x=%.2f y=%.2f angle=%.2f camera=(%d,%d)\n",
            current_level, waves_done, current_spec().extra_waves, live_aliens, survival_wave,
            in_space, live_humanoids, lives, score, tally.life_frames, tally.level_frames, ship.state, ship.x / PX,
            ship.y / PX, ship.angle / PX, camera_x, camera_y);
    for (int i = 0; i < MAX_ALIENS; i++) {
        const Alien &a = aliens[i];
        if (a.state == INACTIVE && warps[i].state == WARP_IDLE) continue;
        fprintf(report,
                "  slot %2d state=%2d x=%9.2f y=%9.2f track=%d seized=%d life=%d portal=%d\n", i,
                a.state, a.x / PX, a.y / PX, a.track, a.seized, a.life, warps[i].state);
    }
    for (int i = 0; i < NUM_HUMANOIDS; i++) {
        const Alien &h = humanoids[i];
        fprintf(report, "  humanoid %d state=%d x=%.2f y=%.2f\n", i, h.state, h.x / PX, h.y / PX);
    }
}

// A broken rule: the frame, the rule and the state, then exit 1.
[[noreturn]] void fail(const char *rule, int index) {
    fprintf(report, "FAIL frame %ld: %s (index %d)\n", tally.frames, rule, index);
    dump_state();
    fflush(report);
    _exit(1);  // the library's exit handlers would touch the redirected streams
}

// Humanoids the game counts as in play.
int count_humanoids() {
    int n = 0;
    for (const Alien &h : humanoids) {
        if (h.state >= HUMAN_WALKING && h.state <= HUMAN_FALLING) n++;
    }
    return n;
}

// Whether a lander in this state may hold a humanoid.
bool carrying_state(int state) {
    return state == ASCENDING || state == ABDUCTING;
}

// Slot states, indexes, portals and positions of every alien.
void check_aliens() {
    int holders[NUM_HUMANOIDS] = {};
    for (int i = 0; i < MAX_ALIENS; i++) {
        const Alien &a = aliens[i];
        if (a.state < 0 || a.state >= NUM_ALIEN_STATES) fail("alien state outside its enum", i);
        if (a.state == SPOTTED || a.state == AGGRESSIVE) fail("alien in a reserved state", i);
        const int portal = warps[i].state;
        if (portal < WARP_IDLE || portal > WARP_OPEN) fail("portal state outside its enum", i);
        if (portal != WARP_IDLE && a.state != ABDUCTING && a.state != EXPLODING && a.state != DEAD)
            fail("portal open without its carrier or the carrier's wreck", i);
        if (a.state == INACTIVE) continue;
        if (a.track < -1 || a.track >= NUM_HUMANOIDS) fail("track outside -1..9", i);
        if (a.seized < -1 || a.seized >= NUM_HUMANOIDS) fail("seized outside -1..9", i);
        if (a.seized != -1) {
            if (!carrying_state(a.state)) fail("a humanoid held by a slot that is not carrying", i);
            if (humanoids[a.seized].state != HUMAN_SEIZED)
                fail("a carrier holds a humanoid that is not seized", i);
            if (++holders[a.seized] > 1) fail("two carriers hold one humanoid", i);
        }
        Reach reach = STATE_REACH[a.state];
        if (reach == REACH_WRECK) {
            reach = tally.last_reach[i];
        } else {
            tally.last_reach[i] = reach;
        }
        if (reach != REACH_NONE && !within(a.x, a.y, reach_margin(reach, a)))
            fail("alien beyond the reach its kind's rules allow", i);
    }
    for (int h = 0; h < NUM_HUMANOIDS; h++) {
        if (humanoids[h].state == HUMAN_SEIZED && holders[h] == 0)
            fail("seized humanoid without a live carrier holding it", h);
    }
}

// Humanoid states, the count the frame used, and where they walk and fall.
void check_humanoids(int count_before) {
    if (live_humanoids != count_before) fail("update_humanoids count differs from the states", 0);
    for (int i = 0; i < NUM_HUMANOIDS; i++) {
        const Alien &h = humanoids[i];
        if (h.state < HUMAN_WALKING || h.state > HUMAN_DEAD) fail("humanoid state outside 0..4", i);
        // A walk wraps into the world; a dropped humanoid falls from where its
        // carrier flew and runs from there until its next walk wraps it.
        if (h.state == HUMAN_WALKING && !within(h.x, h.y, 0.0))
            fail("walking humanoid outside the world", i);
        if ((h.state == HUMAN_RUNNING || h.state == HUMAN_FALLING) &&
            !within(h.x, h.y, lander_margin(current_spec()) + FALL))
            fail("running or falling humanoid beyond its carrier's reach", i);
    }
}

// Ship, camera, level counters and score.
void check_shell() {
    if (ship.x < 0 || ship.x > to_fixed(WORLD_W - 16) || ship.y < 0 ||
        ship.y > to_fixed(WORLD_H - 16))
        fail("ship outside 0..1584 x 0..1184", 0);
    if (camera_x < 0 || camera_x > CAMERA_MAX_X || camera_y < 0 || camera_y > CAMERA_MAX_Y)
        fail("camera outside the world", 0);
    if (current_level < 0 || current_level > LAST_LEVEL) fail("current_level outside 0..20", 0);
    if (waves_done < 0 || waves_done > current_spec().extra_waves)
        fail("waves_done outside 0..extra_waves", waves_done);
    if (score < tally.last_score) fail("score went down", tally.last_score);
    tally.last_score = score;
}

// ---------------------------------------------------------------------------
// The two players.

constexpr uint32_t bit(Button b) { return uint32_t{1} << button_index(b); }

// Every button a player may press: everything but SELECT (pause menu) and START.
constexpr Button PLAYABLE[] = {
    Button::JOY_UP, Button::JOY_L, Button::JOY_R, Button::JOY_DN, Button::SHO_L, Button::SHO_R,
    Button::KEY_Y,  Button::KEY_A, Button::KEY_B, Button::KEY_X,  Button::VOL_L, Button::VOL_R,
};

// Random button sets, each held for a random number of frames.
uint32_t random_buttons(Rng &rng) {
    static uint32_t held = 0;
    static int left = 0;
    if (left-- > 0) return held;
    left = rng.below(MAX_HOLD);
    held = 0;
    for (Button b : PLAYABLE) {
        // Thrust, turns and fire come up often, the shield, the Organic Blast
        // and hyperspace seldom (their reserves last the whole game), the
        // rest now and then.
        const bool common = b == Button::JOY_UP || b == Button::JOY_L || b == Button::JOY_R ||
                            b == Button::KEY_A;
        const bool rare = b == Button::SHO_L || b == Button::SHO_R || b == Button::KEY_Y;
        if (rng.below(common ? 3 : rare ? 40 : 12) == 0) held |= bit(b);
    }
    return held;
}

// Whether the pilot should chase this alien: a lander carrying a humanoid
// first, then one that keeps the level going, any other that can be shot
// when none is left.
int pilot_priority(const Alien &a) {
    if (!state_is_active(a.state)) return 0;
    if (a.seized != -1) return 3;
    return state_is_live(a.state) ? 2 : 1;
}

// Distance in pixels from the ship's hit box centre to an alien's.
double distance_to(const Alien &a, double &dx, double &dy) {
    const Way w = way_to_alien(a);
    dx = w.dx;
    dy = w.dy;
    return w.d;
}

// Whether a boss is in play: the pilot then flies without a break.
bool boss_in_play() {
    for (const Alien &a : aliens) {
        if (a.state == BOSS) return true;
    }
    return false;
}

// The simple pilot: turns toward the nearest alien worth chasing, thrusts
// while it is far and fires when facing it; raises the shield when something
// comes close and sets off an Organic Blast (one press) into a crowd. The
// shield's reserve is eleven raises at most, so most of it is kept for while
// a boss is up (`boss_up`): its splitting shots and rams end most lives at
// the later levels.
uint32_t pilot_buttons(bool boss_up) {
    int best = -1, best_priority = 0, crowd = 0;
    double best_dist = 0, near = 1e9;
    for (int i = 0; i < MAX_ALIENS; i++) {
        const Alien &a = aliens[i];
        const int p = pilot_priority(a);
        if (p == 0) continue;
        double dx, dy;
        const double d = distance_to(a, dx, dy);
        if (d < near) near = d;
        if (std::fabs(dx) < 160 && std::fabs(dy) < 120 && a.state != BOSS && a.state != BIT) crowd++;
        if (p > best_priority || (p == best_priority && d < best_dist)) {
            best = i;
            best_priority = p;
            best_dist = d;
        }
    }
    for (const Shot &s : alien_shots) {
        if (s.life <= 0) continue;
        const double d = way_from_ship(s.x, s.y).d;
        if (d < near) near = d;
    }
    uint32_t b = 0;
    const bool threat = boss_up ? near < BOSS_GUARD
                                       : near < LAST_RESORT && shield_energy > SHIELD_KEPT;
    if (threat && shield_timer < 10) b |= bit(Button::SHO_L);
    if (crowd >= 5 && smart_bombs > 0 && blast_counter == 0) b |= bit(Button::SHO_R);
    if (best < 0) return b;
    // Aim where the target will be when a shot (6 pixels a frame) gets there.
    const Alien &a = aliens[best];
    double dx, dy;
    distance_to(a, dx, dy);
    const double lead = best_dist / 6.0;
    dx += lead * (a.xspeed - ship.xspeed) / PX;
    dy += lead * (a.yspeed - ship.yspeed) / PX;
    const double want = std::atan2(dy, dx) / TURN_RAD;  // 0 right, 64 down
    const double heading = ship.angle / PX;
    const double diff = std::fmod(want - heading + 384.0, 256.0) - 128.0;
    if (diff < -2.0) b |= bit(Button::JOY_L);
    if (diff > 2.0) b |= bit(Button::JOY_R);
    if (std::fabs(diff) < 16.0 && best_dist < 550.0) b |= bit(Button::KEY_A);
    // The second thrust button (the first is ignored between bursts); backs
    // off when the target is too close to turn onto.
    if (std::fabs(diff) < 32.0 && best_dist > 180.0) b |= bit(Button::KEY_X);
    if (best_dist < 60.0) b |= bit(Button::JOY_DN);
    return b;
}

// ---------------------------------------------------------------------------
// The level loop, as the game runs it.

// A level (re)start has just run; a level entered afresh starts with no
// further waves done. Like the thousand lives, the shield's reserve is the
// soak's own top-up: each life gets a full one.
void level_started(bool new_level) {
    if (shield_energy < SOAK_SHIELD) shield_energy = SOAK_SHIELD;
    tally.life_frames = 0;
    tally.idle_frames = 0;
    tally.visited[current_level] = true;
    if (!new_level) return;
    tally.level_frames = 0;
    if (waves_done != 0) fail("a new level starts with waves already done", waves_done);
}

// Frame counts of the level in play, and the two ways a level can hang: a
// life that never ends, or no live alien left while the level goes on (the
// wave rule needs at most one frame per further wave to fill the table).
void count_level_frame(FrameResult result) {
    tally.life_frames++;
    tally.level_frames++;
    if (tally.level_frames > tally.longest_level) {
        tally.longest_level = tally.level_frames;
        tally.longest_level_index = current_level;
    }
    if (result != FRAME_CONTINUE) return;
    if (tally.life_frames > LIFE_FRAME_LIMIT)
        fail("soft-lock: a level start still running after the frame limit", current_level);
    tally.idle_frames = (!survival_wave && live_aliens == 0) ? tally.idle_frames + 1 : 0;
    if (tally.idle_frames > current_spec().extra_waves + 3)
        fail("soft-lock: no live alien left and the level goes on", current_level);
}

// A cleared level: the level loop's own sequence (bonus screen, next level),
// then the next level's start.
void clear_level() {
    tally.levels_cleared++;
    headless_end_level(FRAME_LEVEL_COMPLETE);
    start_level();
    level_started(true);
}

// The ship was destroyed: the level loop's end of a life, then the next level
// start, or game over and a new game as the game loop runs them.
void lose_ship(bool pilot) {
    const bool survival = survival_wave != 0;
    const int level_before = current_level;
    const LevelOutcome outcome = headless_end_level(FRAME_SHIP_DESTROYED);
    if (survival) {
        tally.survival_waves++;
    } else {
        tally.lives_lost++;
        if (pilot) tally.pilot_lives_lost++;
    }
    if (outcome == GAME_OVER) {
        game_over();
        start_game();
        lives += EXTRA_LIVES;  // the soak's own top-up, so it keeps walking the levels
        tally.games++;
    }
    start_level();
    level_started(current_level != level_before);
}

// Prints the closing summary.
void print_summary() {
    int visited = 0;
    fprintf(report, "frames %ld (pilot %ld)\n", tally.frames, tally.pilot_frames);
    fprintf(report,
            "levels cleared %d, lives lost %d (%d by the pilot), survival waves ended %d, games %d\n",
            tally.levels_cleared, tally.lives_lost, tally.pilot_lives_lost, tally.survival_waves,
            tally.games);
    fprintf(report, "levels visited:");
    for (int i = 0; i < NUM_LEVELS; i++) {
        if (!tally.visited[i]) continue;
        fprintf(report, " %d", i + 1);
        visited++;
    }
    fprintf(report, " (%d of %d)\n", visited, NUM_LEVELS);
    fprintf(report, "frames in space %ld, final score %d, final level %d\n", tally.space_frames,
            score, current_level + 1);
    fprintf(report, "longest level %ld frames (level %d)\n", tally.longest_level,
            tally.longest_level_index + 1);
    fprintf(report, "soak ok\n");
}

// Sends the game's own lines to /dev/null and keeps the report on the real
// standard output.
void quiet_game_output() {
    const char *verbose = getenv("SOAK_VERBOSE");
    if (verbose && verbose[0] == '1') return;
    fflush(stdout);
    const int fd = dup(STDOUT_FILENO);
    FILE *kept = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!kept || !freopen("/dev/null", "w", stdout)) return;
    report = kept;
    setvbuf(report, nullptr, _IOLBF, 0);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: soak <seed> <frames>\n");
        return 2;
    }
    const uint64_t seed = strtoull(argv[1], nullptr, 10);
    const long frames = strtol(argv[2], nullptr, 10);
    if (frames < 1) {
        fprintf(stderr, "soak: frames must be positive\n");
        return 2;
    }
    Rng rng{seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL};  // never zero for small seeds
    if (!headless_init(true)) {
        fprintf(stderr, "soak: cannot start the library headless\n");
        return 1;
    }
    quiet_game_output();
    headless_start_game(0);
    lives += EXTRA_LIVES;
    level_started(true);
    tally.last_score = score;

    bool pilot = false;
    int stretch_left = 0;
    while (tally.frames < frames) {
        if (stretch_left-- <= 0) {
            pilot = !pilot;
            stretch_left = MIN_STRETCH + rng.below(STRETCH_SPREAD);
        }
        const bool boss_up = boss_in_play();
        if (boss_up) pilot = true;
        const uint32_t buttons = pilot ? pilot_buttons(boss_up) : random_buttons(rng);
        const int count_before = count_humanoids();
        const FrameResult result = headless_frame(buttons);
        tally.frames++;
        count_level_frame(result);
        if (pilot) tally.pilot_frames++;
        if (in_space) tally.space_frames++;
        check_humanoids(count_before);
        check_aliens();
        check_shell();
        if (result == FRAME_LEVEL_COMPLETE) {
            clear_level();
        } else if (result == FRAME_SHIP_DESTROYED) {
            lose_ship(pilot);
        }
    }
    print_summary();
    fflush(report);
    return 0;
}

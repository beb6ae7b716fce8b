// make_demo: makes a recording from made-up input, the attract mode's demos
// (data-src/demos/regenerate.sh) and the kept recordings the replay tests
// play (tests/replay/regenerate.sh).
// Usage (from the build folder, which holds data/ and the replay tool):
//   ./make_demo FILE LEVEL FRAMES SEED [--no-aliens] [--lives N] [--pilot]
//               [--let-seize] [--leave-pods] [--idle N]
//       plays FRAMES frames on level LEVEL (1..21), with 1005 lives unless
//       --lives says otherwise, in stretches of random actions and of a
//       simple pilot that hunts the nearest alien, both driven by the tool's
//       own generator seeded from SEED; writes the actions the ship took and
//       then runs `replay --update` on the file in a fresh process for its
//       digests (replay is looked for beside make_demo).
//       With --pilot the demos' pilot (demo_pilot.h) flies every frame and
//       the game stops where its level is cleared, as a demo does: it hunts
//       like a player showing off, plays each next few frames ahead (in a
//       child process) to raise the shield just before a hit, and fires at a
//       lander carrying a humanoid only when playing ahead shows the humanoid
//       falling free. --let-seize makes it hold its fire after an opening
//       burst and stay near the landers going for humanoids, so one is
//       seized in view and then shot free; --leave-pods keeps it off pods.
//       --idle N holds no button for the first N frames.
//       It prints the frames where play first shows a seizure, a rescue,
//       open space and a boss.
// One game per process: the game's random numbers must start afresh.
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "alien/alien.h"
#include "alien/level_table.h"
#include "demo_pilot.h"
#include "platform/input.h"
#include "player/humanoid.h"
#include "player/ship.h"
#include "player/world.h"
#include "shell/digest.h"
#include "shell/game.h"
#include "shell/headless.h"
#include "shell/recording.h"
#include "ship_centre.h"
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

Recording made_up;  // the recording made, built here (static: it is large)

// How the actions are chosen.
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
    fprintf(stderr, "usage: make_demo FILE LEVEL FRAMES SEED [--no-aliens] [--lives N] [--pilot]\n"
                    "                 [--let-seize] [--leave-pods] [--idle N]\n");
    return 2;
}

// The replay tool beside this one, which renews what this one makes: both
// are built into the build folder. Called by make.
std::string replay_beside(const char *argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = argv0;
    const std::filesystem::path folder = self.parent_path();
    return ((folder.empty() ? std::filesystem::path(".") : folder) / "replay").string();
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
        const Way w = way_to_alien(a);
        if (w.d < best) {
            best = w.d;
            to_x = w.dx;
            to_y = w.dy;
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
    demo_pilot_start(opt.let_seize, opt.leave_pods);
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

// Plays made-up input, writes the actions without digests, then has the
// replay tool renew the file in a fresh process, where the game's random
// numbers start as they do in any first game. Called by main.
int make(int argc, char **argv) {
    if (argc < 5) return usage();
    const char *path = argv[1];
    const long level = number(argv[2], 0), frames = number(argv[3], 0);
    const uint32_t seed = static_cast<uint32_t>(number(argv[4], 0));
    int aliens = 1;
    long start_lives = DEFAULT_LIVES;
    MakeOptions opt = {false, false, false, 0};
    for (int i = 5; i < argc; i++) {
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
    const std::string replay = replay_beside(argv[0]);
    char update[] = "--update";
    char *again[] = {const_cast<char *>(replay.c_str()), update, argv[1], nullptr};
    execv(replay.c_str(), again);
    fprintf(stderr, "Could not run %s to renew %s: %s\n", replay.c_str(), path, strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char **argv) { return make(argc, argv); }

// Frame-cost benchmark: whole frames of play on the headless page.
// Usage (from the build folder, which holds data/):
//   ./frame_bench [level 1..21] [frames]
//       the scripted pilot at any level (level 8, 3000 frames by default)
//   ./frame_bench --present [frames]
//       the window's present alone: a page of play scaled 1, 3 and 8 times
//       and converted to a 32-bit desktop's pixels, in one pass and as the
//       window did before (16-bit scale, then the library's conversion)
//   ./frame_bench --console-present SCALE idle|flying [frames]
//       frames of idle (level 1, no button) or flying (level 8, the scripted
//       pilot) play, each page shown as the console shows it on a fixed
//       frame buffer: SCALE 2 into 800x480, 3 into 1280x720, XRGB8888, only
//       the rows that changed; SCALE 0 plays the same frames unshown, so
//       under an instruction counter the difference is the present's cost
//   ./frame_bench --scenario idle|busy|stress [frames] [--dump-frames] [--trail]
//       idle:   level 1, no button held (3000 frames)
//       busy:   level 8, the scripted pilot (3000 frames)
//       stress: level 8 with every alien slot taken around the ship, every
//               alien shot in flight, an Organic Blast and then the last
//               ship's 3000-spark explosion (300 frames)
// Prints the mean, 99th-percentile and worst frame time on standard error and
// the state digest as the last line on standard output. Under callgrind,
// --dump-frames writes the start-up and then each frame as a dump of its own,
// which scripts/bench.sh turns into instructions per frame. --trail prints the
// state digest and a digest of the page's pixels after every frame, so two
// builds can be shown to play and draw alike frame by frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_HAS_CALLGRIND 1
#else
#define BENCH_HAS_CALLGRIND 0
#endif

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include "alien/alien.h"
#include "alien/level_table.h"
#include "alien/waves.h"
#include "display/console_present.h"
#include "display/pages.h"
#include "display/window_scale.h"
#include "platform/buttons.h"
#include "platform/input.h"
#include "player/alien_shots.h"
#include "player/ship.h"
#include "shell/digest.h"
#include "shell/game.h"
#include "shell/headless.h"

namespace {

// Bit of one physical button.
constexpr uint32_t held(Button b) {
    return uint32_t{1} << button_index(b);
}

// A busy player: turning, thrusting and firing in a fixed pattern.
uint32_t scripted_buttons(int frame) {
    uint32_t b = held(Button::KEY_A);
    if ((frame / 90) % 2 == 0) b |= held(Button::JOY_UP);
    if ((frame / 45) % 3 == 1) b |= held(Button::JOY_R);
    return b;
}

// Nobody at the controls.
uint32_t no_buttons(int) {
    return 0;
}

// --- the stress scenario ---------------------------------------------------------

constexpr int STRESS_BLAST_FRAME = 0;  // R shoulder: the Organic Blast, detonating 10 frames on
constexpr int STRESS_HIT_FRAME = 40;   // the table full again: shield down, the last ship hit
constexpr int RING_COUNT = 4;          // aliens stand on four rings around the ship...
constexpr int RING_RX[RING_COUNT] = {40, 60, 80, 100}; // ...this many pixels across
constexpr int RING_RY[RING_COUNT] = {30, 50, 70, 90};  // ...and up or down
constexpr int SHOT_RX = 120, SHOT_RY = 100;            // alien shots circle further out
constexpr Fixed SHOT_DRIFT = FIX_ONE / 2;              // half a pixel a frame along the ring

// What fills the next free slot, in turn: the kinds a level of play mixes.
enum StressKind { STRESS_LANDER, STRESS_BAITER, STRESS_POD, STRESS_BIT, NUM_STRESS_KINDS };
constexpr StressKind STRESS_MIX[] = {STRESS_LANDER, STRESS_LANDER, STRESS_BAITER, STRESS_POD,
                                     STRESS_BIT};
constexpr int STRESS_MIX_SIZE = sizeof(STRESS_MIX) / sizeof(STRESS_MIX[0]);

int stress_turn = 0;  // the next entry of STRESS_MIX

// A point on an ellipse of rx by ry pixels around the ship, at heading
// `angle` (256 units a turn). Used to place aliens and alien shots.
void around_ship(Fixed angle, int rx, int ry, Fixed &x, Fixed &y) {
    x = ship.x + fixmul(fixcos(angle), to_fixed(rx));
    y = ship.y + fixmul(fixsin(angle), to_fixed(ry));
}

// Takes the lowest free slot with the next kind of the mix, through the
// game's own create operations; false when the table is full.
bool create_next_alien() {
    const StressKind kind = STRESS_MIX[stress_turn];
    stress_turn = (stress_turn + 1) % STRESS_MIX_SIZE;
    switch (kind) {
    case STRESS_LANDER:
        return create_lander();
    case STRESS_BAITER:
        return create_baiter();
    case STRESS_POD:
        return create_pod();
    case STRESS_BIT:
        return create_bit();
    case NUM_STRESS_KINDS:
        break;
    }
    return false;
}

// Moves the alien in `slot` onto its ring around the ship; a lander skips its
// warp-in so it can be shot from the next frame.
void place_around_ship(int slot) {
    Alien &a = aliens[slot];
    around_ship(to_fixed(slot * 256 / MAX_ALIENS), RING_RX[slot % RING_COUNT],
                RING_RY[slot % RING_COUNT], a.x, a.y);
    if (a.state == WARPING) a.phase = 2;
}

// Fills every free alien slot through the create operations.
void fill_alien_table() {
    while (find_free_slot() >= 0) {
        if (!create_next_alien()) break;
    }
}

// Every lander still warping in, ours or a further wave's, comes in beside
// the ship at once: what the stress needs is aliens that can be shot.
void bring_in_warping() {
    for (int slot = 0; slot < MAX_ALIENS; ++slot) {
        if (aliens[slot].state == WARPING && aliens[slot].phase > 2) place_around_ship(slot);
    }
}

// Puts a straight alien shot into every free shot slot, on a wide ring
// around the ship and drifting along it rather than at the ship.
void fill_alien_shots() {
    for (int i = 0; i < MAX_ALIEN_SHOTS; ++i) {
        Shot &s = alien_shots[i];
        if (s.life > 0) continue;
        const Fixed angle = to_fixed(i * 256 / MAX_ALIEN_SHOTS);
        around_ship(angle, SHOT_RX, SHOT_RY, s.x, s.y);
        s.xspeed = -fixmul(fixsin(angle), SHOT_DRIFT);
        s.yspeed = fixmul(fixcos(angle), SHOT_DRIFT);
        s.life = current_spec().shot_life;
        s.kind = ALIENSHOT_STRAIGHT;
    }
}

// After the level start: the table full, the level's first wave and the
// newcomers alike around the ship.
void prepare_stress() {
    stress_turn = 0;
    fill_alien_table();
    for (int slot = 0; slot < MAX_ALIENS; ++slot)
        place_around_ship(slot);
}

// Before each stress frame: the table and the alien shots topped up, and at
// the hit frame the shield dropped and the ship, the last one, hit.
void before_stress_frame(int frame) {
    fill_alien_table();
    bring_in_warping();
    fill_alien_shots();
    if (frame == STRESS_HIT_FRAME) {
        lives = 1;  // the last ship bursts into the most sparks
        shield_timer = 0;
        hit_ship();
    }
}

// The stress pilot: fire held, the Organic Blast pressed once.
uint32_t stress_buttons(int frame) {
    uint32_t b = held(Button::KEY_A);
    if (frame == STRESS_BLAST_FRAME) b |= held(Button::SHO_R);
    return b;
}

// --- the scenarios ---------------------------------------------------------------

// One way of playing frames: where it starts, what the pilot holds, what is
// set up after each (re)start and before each frame.
struct Scenario {
    const char *name;
    int level;                       // 1-based
    int frames;                      // frames played unless the command line says
    uint32_t (*buttons)(int frame);  // frame counted from the last (re)start
    void (*prepare)();               // after each start, or null
    void (*before_frame)(int frame); // before each frame, outside the measure, or null
};

constexpr Scenario SCENARIOS[] = {
    {"idle", 1, 3000, no_buttons, nullptr, nullptr},                      // level 1, hands off
    {"busy", 8, 3000, scripted_buttons, nullptr, nullptr},                // the scripted pilot
    {"stress", 8, 300, stress_buttons, prepare_stress, before_stress_frame}, // everything at once
};

// The scenario of that name, or null.
const Scenario *find_scenario(const char *name) {
    for (const Scenario &s : SCENARIOS) {
        if (strcmp(s.name, name) == 0) return &s;
    }
    return nullptr;
}

bool dump_frames = false;  // --dump-frames: a callgrind dump per frame
bool trail = false;        // --trail: the state and page digests after every frame

// Under callgrind with --dump-frames: counts from here on.
void start_count() {
#if BENCH_HAS_CALLGRIND
    if (dump_frames) CALLGRIND_ZERO_STATS;
#endif
}

// Under callgrind with --dump-frames: writes what was counted since
// start_count as a dump called `what` (e.g. "frame 12").
void end_count(const char *what) {
#if BENCH_HAS_CALLGRIND
    if (dump_frames) CALLGRIND_DUMP_STATS_AT(what);
#else
    (void)what;
#endif
}

// FNV-1a over the pixels of the headless page: what the frame drew.
uint32_t page_digest() {
    BITMAP *page = draw_page();
    uint32_t h = 2166136261u;
    for (int y = 0; y < page->h; y++) {
        const unsigned char *row = page->line[y];
        const int bytes = page->w * ((bitmap_color_depth(page) + 7) / 8);
        for (int i = 0; i < bytes; i++) {
            h ^= row[i];
            h *= 16777619u;
        }
    }
    return h;
}

// Starts the scenario's level (again) and its own set-up.
void start_scenario(const Scenario &s) {
    headless_start_game(s.level - 1);
    if (s.prepare) s.prepare();
}

// What the timed frames came to.
struct FrameTimes {
    double mean_us;
    double p99_us;
    double worst_us;
    int worst_frame;  // 0-based, counted over the whole run
};

// Mean, nearest-rank 99th percentile and worst of the frame times; sorts a
// copy so `us` keeps its order.
FrameTimes summarise(const std::vector<double> &us) {
    FrameTimes t{0, 0, 0, 0};
    double sum = 0;
    for (size_t i = 0; i < us.size(); i++) {
        sum += us[i];
        if (us[i] > t.worst_us) {
            t.worst_us = us[i];
            t.worst_frame = static_cast<int>(i);
        }
    }
    t.mean_us = sum / static_cast<double>(us.size());
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    const size_t rank = (sorted.size() * 99 + 99) / 100;  // ceil(0.99 n)
    t.p99_us = sorted[std::min(rank, sorted.size()) - 1];
    return t;
}

// Plays `frames` frames of the scenario, restarting it whenever the level
// ends or the ship is lost; returns how many ships were lost.
int play(const Scenario &s, int frames, std::vector<double> &us) {
    headless_start_game(s.level - 1);
    end_count("startup");
    if (s.prepare) s.prepare();
    int lost = 0;
    int since_start = 0;
    char label[32];
    for (int played = 0; played < frames; played++, since_start++) {
        if (s.before_frame) s.before_frame(since_start);
        const uint32_t buttons = s.buttons(since_start);
        start_count();
        const auto start = std::chrono::steady_clock::now();
        const FrameResult r = headless_frame(buttons);
        const auto end = std::chrono::steady_clock::now();
        snprintf(label, sizeof label, "frame %d", played);
        end_count(label);
        if (trail) {
            printf("frame %d digest %08x page %08x\n", played,
                   static_cast<unsigned>(state_digest()), static_cast<unsigned>(page_digest()));
        }
        us[static_cast<size_t>(played)] = std::chrono::duration<double, std::micro>(end - start).count();
        if (r != FRAME_CONTINUE) {
            lost += r == FRAME_SHIP_DESTROYED;
            start_scenario(s);  // keep measuring play, not set-up
            since_start = -1;
        }
    }
    return lost;
}

// --- the present ----------------------------------------------------------------

// Mean microseconds of `frames` calls of `step`.
template <typename Step>
double mean_us(int frames, Step step) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; i++) step();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / frames;
}

// Times the present of a page of busy play at scales 1, 3 and 8 into a
// 32-bit picture: the one pass, the old two steps (scaled 16-bit, then the
// library's 16-to-32-bit conversion), and the window's present of a page that
// has not changed. Returns the exit status.
int bench_present(int frames) {
    headless_start_game(7);
    for (int f = 0; f < 120; f++) headless_frame(scripted_buttons(f));
    BITMAP *page = draw_page();
    if (!direct_scale_depth(32)) {
        fprintf(stderr, "frame_bench: no 16-to-32-bit converter\n");
        return 1;
    }
    COLORCONV_BLITTER_FUNC *convert = _get_colorconv_blitter(16, 32);
    for (int scale : {1, 3, 8}) {
        BITMAP *window = create_bitmap_ex(32, page->w * scale, page->h * scale);
        BITMAP *wide = create_bitmap_ex(16, page->w * scale, page->h * scale);
        const double one_pass = mean_us(frames, [&] { scale_blit(page, window, scale); });
        const double two_steps = mean_us(frames, [&] {
            scale_blit(page, wide, scale);
            GRAPHICS_RECT from = {wide->w, wide->h, static_cast<int>(wide->line[1] - wide->line[0]), wide->line[0]};
            GRAPHICS_RECT to = {window->w, window->h, static_cast<int>(window->line[1] - window->line[0]), window->line[0]};
            convert(&from, &to);
        });
        // The window's present of a page equal to the last one: every row
        // compared, none scaled again.
        forget_shown_page();
        scale_changed_rows(page, window, scale, 0, 0);
        const double still = mean_us(frames, [&] { scale_changed_rows(page, window, scale, 0, 0); });
        fprintf(stderr,
                "present scale %d (%dx%d): one pass %.1f us, before (scale, then convert) %.1f us, "
                "unchanged page %.1f us\n",
                scale, window->w, window->h, one_pass, two_steps, still);
        destroy_bitmap(window);
        destroy_bitmap(wide);
    }
    _release_colorconv_blitter(convert);
    return 0;
}

// Plays `frames` frames of idle or flying play, showing each page as the
// console does at `scale` (0: not shown); a level that ends starts again.
// Returns the exit status. Called by main for --console-present.
int bench_console_present(int scale, bool flying, int frames) {
    const int level = flying ? 8 : 1;
    headless_start_game(level);
    const int w = scale == 3 ? 1280 : 800, h = scale == 3 ? 720 : 480;
    BITMAP *panel = create_bitmap_ex(32, w, h);
    clear_bitmap(panel);
    use_console_layout({32, {16, 8}, {8, 8}, {0, 8}, {0, 0}});
    int rows = 0;
    for (int f = 0; f < frames; f++) {
        if (headless_frame(flying ? scripted_buttons(f) : no_buttons(f)) != FRAME_CONTINUE)
            headless_start_game(level);
        if (scale == 0) continue;
        const RowSpan span = present_console_rows(draw_page(), panel, scale, (w - 320 * scale) / 2,
                                                  (h - 240 * scale) / 2);
        rows += span.end - span.first;
    }
    fprintf(stderr, "console present %s at %dx: %d frames, %.1f page rows a frame in the changed span\n",
            flying ? "flying" : "idle", scale, frames, static_cast<double>(rows) / frames);
    destroy_bitmap(panel);
    return 0;
}

// The usage line on standard error; returns the exit status for it.
int usage() {
    fprintf(stderr, "usage: frame_bench [level 1..21] [frames]\n"
                    "       frame_bench --scenario idle|busy|stress [frames] [--dump-frames] [--trail]\n"
                    "       frame_bench --present [frames]\n"
                    "       frame_bench --console-present 0|2|3 idle|flying [frames]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    start_count();  // start-up is counted from here
    Scenario custom{"level", 8, 3000, scripted_buttons, nullptr, nullptr};
    const Scenario *scenario = &custom;
    bool named = false;
    int frames = -1;
    int positional = 0;
    if (argc >= 2 && strcmp(argv[1], "--present") == 0) {
        const int present_frames = argc >= 3 ? atoi(argv[2]) : 600;
        if (present_frames < 1 || !headless_init(true)) return usage();
        return bench_present(present_frames);
    }
    if (argc >= 4 && strcmp(argv[1], "--console-present") == 0) {
        const int scale = atoi(argv[2]);
        const bool flying = strcmp(argv[3], "flying") == 0;
        const int present_frames = argc >= 5 ? atoi(argv[4]) : 600;
        if ((scale != 0 && scale != 2 && scale != 3) || (!flying && strcmp(argv[3], "idle") != 0) ||
            present_frames < 1 || !headless_init(true))
            return usage();
        return bench_console_present(scale, flying, present_frames);
    }
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--dump-frames") == 0) {
            dump_frames = true;
        } else if (strcmp(argv[i], "--trail") == 0) {
            trail = true;
        } else if (strcmp(argv[i], "--scenario") == 0 && i + 1 < argc) {
            scenario = find_scenario(argv[++i]);
            if (scenario == nullptr) return usage();
            named = true;
        } else if (named && positional == 0) {
            frames = atoi(argv[i]);
            positional = 2;
        } else if (!named && positional == 0) {
            custom.level = atoi(argv[i]);
            positional = 1;
        } else if (positional == 1) {
            frames = atoi(argv[i]);
            positional = 2;
        } else {
            return usage();
        }
    }
    if (frames == -1) frames = scenario->frames;
    if (scenario->level < 1 || scenario->level > 21 || frames < 1) return usage();
    if (dump_frames && !BENCH_HAS_CALLGRIND) {
        fprintf(stderr, "frame_bench: built without valgrind/callgrind.h, no dumps\n");
    }

    if (!headless_init(true)) return 1;
    std::vector<double> us(static_cast<size_t>(frames));
    const int lost = play(*scenario, frames, us);
    const FrameTimes t = summarise(us);
    if (named) {
        fprintf(stderr, "scenario %s (level %d): %d frames, mean %.1f us, p99 %.1f us, "
                        "worst %.1f us at frame %d (%d ships lost)\n",
                scenario->name, scenario->level, frames, t.mean_us, t.p99_us, t.worst_us,
                t.worst_frame, lost);
    } else {
        fprintf(stderr, "level %d: %d frames, %.1f us per frame, p99 %.1f us, worst %.1f us "
                        "at frame %d (%d ships lost)\n",
                scenario->level, frames, t.mean_us, t.p99_us, t.worst_us, t.worst_frame, lost);
    }
    printf("state digest %08x score %d\n", static_cast<unsigned>(state_digest()), score);
    return 0;
}

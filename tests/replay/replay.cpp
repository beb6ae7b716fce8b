// Plays recorded games headless: the whole-game regression check, the
// renewal of the recordings kept beside it (make_demo, in tools/demos, makes
// them) and the measure of what an attract-mode demo shows a watcher.
// Usage (from the build folder, which holds data/):
//   ./replay FILE
//       plays FILE back and prints "played back N frames, score S, digest D";
//       status 0 when every frame played and every stored digest matched,
//       1 when play went another way (the first checkpoint that differs is
//       named) or the file cannot be played
//   ./replay --update FILE
//       plays FILE back and writes it again with the digests and score that
//       today's rules give (the actions stay; frames after a game over go)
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
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <zlib.h>

#include "alien/alien.h"
#include "alien/behaviour.h"
#include "display/pages.h"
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

Recording whole;  // a file read whole: by --update to check it, by --measure to play it

// The usage text, with status 2. Called on any command line it cannot take.
int usage() {
    fprintf(stderr, "usage: replay FILE\n"
                    "       replay --update FILE\n"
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
        const bool renewed = read_recording_file(path, whole) == RECORDING_OK &&
                             whole.final_digest == playback_report.digest;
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
    const RecordingStatus status = read_recording_file(path, whole);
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
    aliens_enabled = whole.aliens_enabled;
    headless_start_game(whole.start_level);
    lives = whole.start_lives;
    Watch w;
    watch_start(w);
    int first_bad = 0;
    bool over = false;
    for (int run = 0; run < whole.run_count && !over; run++) {
        for (int f = 0; f < whole.runs[run].frames && !over; f++) {
            const int cam_x = camera_x, cam_y = camera_y;
            arm_played_actions(whole.runs[run].actions);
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
                n / CHECKPOINT_INTERVAL <= whole.checkpoint_count &&
                whole.checkpoints[n / CHECKPOINT_INTERVAL - 1] != state_digest()) {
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
    if (first_bad == 0 && w.frames == whole.frames && state_digest() != whole.final_digest)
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

} // namespace

int main(int argc, char **argv) {
    if (argc == 2 && argv[1][0] != '-') return play(argv[1], false);
    if (argc == 3 && strcmp(argv[1], "--update") == 0) return play(argv[2], true);
    if (argc == 4 && strcmp(argv[1], "--pages") == 0) return list_pages(argv[2], argv[3]);
    if (argc >= 2 && strcmp(argv[1], "--measure") == 0) return measure(argc, argv);
    return usage();
}

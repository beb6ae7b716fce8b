// Recorded games: the file format, and recording and playing back the first
// game of a run through hooks in the game and frame loops.
#include "shell/recording.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "alien/level_table.h"
#include "platform/safe_write.h"
#include "player/ship.h"
#include "player/shot.h"
#include "shell/game.h"

char recording_path[RECORDING_PATH_SIZE] = "";
char playback_path[RECORDING_PATH_SIZE] = "";
PlaybackReport playback_report = {};

namespace {

constexpr uint8_t MAGIC[4] = {'S', 'K', 'R', 'V'};
constexpr uint8_t FLAG_ALIENS = 1;  // the one flag bit defined

// Offsets of the header fields (see the layout in recording.h).
constexpr size_t AT_MAGIC = 0;
constexpr size_t AT_VERSION = 4;
constexpr size_t AT_LEVEL = 6;
constexpr size_t AT_FLAGS = 7;
constexpr size_t AT_LIVES = 8;
constexpr size_t AT_FRAMES = 12;
constexpr size_t AT_RUNS = 16;
constexpr size_t AT_DIGEST = 20;
constexpr size_t AT_SCORE = 24;
static_assert(AT_SCORE + 4 == RECORDING_HEADER_BYTES);

// Indexed by RecordingStatus.
const char *const STATUS_TEXT[NUM_RECORDING_STATUSES] = {
    "a good recording",                                     // RECORDING_OK
    "cannot be read",                                       // RECORDING_UNREADABLE
    "not a recorded game",                                  // RECORDING_NOT_RECORDING
    "recorded by another version of the game",              // RECORDING_OTHER_VERSION
    "the recording ends early (truncated)",                 // RECORDING_TRUNCATED
    "more frames than a recording may hold (one hour)",     // RECORDING_TOO_LONG
    "the recording is damaged",                             // RECORDING_CORRUPT
};

uint8_t file_bytes[MAX_RECORDING_BYTES + 1];  // one file read or written; +1 tells a longer file

Recording recorded;  // the game being recorded
Recording played;    // the recording being played back

bool recording_on = false;  // the game in play is being recorded
bool recorder_full = false; // the recording reached MAX_RECORDED_FRAMES
bool playback_loaded = false;  // -P's file is in `played`
bool playback_on = false;   // the game in play is a playback
bool demo_loaded = false;   // `played` holds a demo of the attract mode, not -P's file
bool demo_on = false;       // the game in play is a demo
int play_run = 0;           // run of `played` the next frame comes from
int play_run_used = 0;      // frames of that run already played
int saved_aliens_enabled = 1;  // -N's setting, back after a playback
void (*game_pause_menu)() = nullptr;  // the pause menu the shell installed, during a playback
bool hook_replaced = false;  // begin_recorded_game replaced pause_menu_hook, to be put back

// Little-endian numbers in and out of the file's bytes. Called by the reader
// and the encoder.
uint16_t get_u16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t get_u32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void put_u16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put_u32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The body of parse_recording once the header's numbers are known to be in range.
RecordingStatus parse_body(const uint8_t *data, size_t size, Recording &out) {
    const size_t runs_at = RECORDING_HEADER_BYTES;
    const size_t checks_at = runs_at + 4 * static_cast<size_t>(out.run_count);
    const size_t end = checks_at + 4 * static_cast<size_t>(out.checkpoint_count);
    if (size < end) return RECORDING_TRUNCATED;
    if (size > end) return RECORDING_CORRUPT;
    long long total = 0;
    for (int i = 0; i < out.run_count; i++) {
        const uint8_t *p = data + runs_at + 4 * static_cast<size_t>(i);
        ActionRun &run = out.runs[i];
        run.frames = get_u16(p);
        run.actions = get_u16(p + 2);
        if (run.frames == 0 || (run.actions & ~RECORDABLE_ACTIONS) != 0) return RECORDING_CORRUPT;
        total += run.frames;
    }
    if (total != out.frames) return RECORDING_CORRUPT;
    for (int i = 0; i < out.checkpoint_count; i++) {
        out.checkpoints[i] = get_u32(data + checks_at + 4 * static_cast<size_t>(i));
    }
    return RECORDING_OK;
}

// The run the next frame of a playback comes from, stepping past used-up runs.
ActionBits next_played_actions() {
    while (play_run < played.run_count && play_run_used >= played.runs[play_run].frames) {
        play_run++;
        play_run_used = 0;
    }
    if (play_run >= played.run_count) return 0;  // never: the runs add up to the frames
    play_run_used++;
    return played.runs[play_run].actions;
}

// The pause menu during a playback: a frame's recorded actions that the ship
// did not read (it was not flying when the window lost the focus) must not
// reach the menu, which reads the player's own buttons.
void pause_during_playback() {
    disarm_played_actions();
    if (game_pause_menu) game_pause_menu();
}

// Saves the recording as it stands; a file that cannot be written is
// reported and the game goes on (the previous save stays on disk). Called at
// every level start and by write_recorded_game.
bool save_recorded_so_far() {
    if (write_recording_file(recording_path, recorded)) return true;
    fprintf(stderr, "Cannot save the recording to %s: %s\n", recording_path, save_error_text(errno));
    return false;
}

// Saves the recording and prints its closing line. Called when the game ends.
void write_recorded_game() {
    if (save_recorded_so_far()) {
        printf("recorded %d frames, score %d, digest %08x\n", recorded.frames,
               recorded.final_score, static_cast<unsigned>(recorded.final_digest));
    }
}

// A frame's actions as the control string's letters ("F<", or "none"), into
// out[0..size). Called by report_divergence.
void describe_actions(ActionBits actions, char *out, size_t size) {
    if (size == 0) return;
    size_t used = 0;
    for (const ActionDef &row : ACTION_TABLE) {
        if ((actions & action_mask(row.bit)) != 0 && used + 1 < size) out[used++] = row.character;
    }
    out[used] = '\0';
    if (used == 0) snprintf(out, size, "%s", "none");
}

// Notes what play had at the first checkpoint that differs. Called by
// after_recorded_frame at that checkpoint.
void note_divergence(int frame, StateDigest recorded_digest, StateDigest digest) {
    PlaybackDivergence &d = playback_report.divergence;
    d.frame = frame;
    d.actions = played.runs[play_run].actions;  // the run the frame just played came from
    d.recorded = recorded_digest;
    d.played = digest;
    d.level = current_level;
    d.lives = lives;
    d.score = score;
    d.ship_state = ship.state;
    d.ship_x = fixed_pixel(ship.x);
    d.ship_y = fixed_pixel(ship.y);
    d.weapon = weapon;
}

// The recording's start and what play had where it first went another way,
// two lines on standard error. Called by report_playback.
void report_divergence(const PlaybackDivergence &d) {
    // Indexed by ShipState.
    static const char *const SHIP_STATE_NAMES[] = {"set up", "flying", "hit", "destroyed",
                                                   "in hyperspace"};
    static_assert(std::size(SHIP_STATE_NAMES) == SHIP_HYPERSPACE + 1);
    const bool named = d.ship_state >= 0 && d.ship_state <= SHIP_HYPERSPACE;
    char actions[NUM_ACTIONS + 1];
    describe_actions(d.actions, actions, sizeof actions);
    fprintf(stderr, "Playback: the recording starts on level %d, aliens %s, %d lives, %d frames "
            "in %d runs; at frame %d it holds actions %s and digest %08x\n",
            played.start_level + 1, played.aliens_enabled ? "on" : "off", played.start_lives,
            played.frames, played.run_count, d.frame, actions,
            static_cast<unsigned>(d.recorded));
    fprintf(stderr, "Playback: play had digest %08x there: level %d, %d lives, score %d, ship %s "
            "at (%d, %d), weapon %d\n",
            static_cast<unsigned>(d.played), d.level + 1, d.lives, d.score,
            named ? SHIP_STATE_NAMES[d.ship_state] : "in an unknown state", d.ship_x, d.ship_y,
            d.weapon + 1);
}

// The playback's closing line and what differed from the recording.
void report_playback() {
    PlaybackReport &r = playback_report;
    printf("played back %d frames, score %d, digest %08x\n", r.frames_played, r.score,
           static_cast<unsigned>(r.digest));
    // A demo ends when a key is pressed: a demo cut short is no fault.
    const bool demo_cut_short = demo_on && r.frames_played < played.frames;
    if (r.frames_played < played.frames && !demo_cut_short) {
        fprintf(stderr, "Playback: the game ended after %d of %d recorded frames\n",
                r.frames_played, played.frames);
    }
    if (r.first_bad_checkpoint != 0) {
        fprintf(stderr, "Playback: play went its own way within frames %d..%d (first digest "
                "that differs: after frame %d)\n",
                r.first_bad_checkpoint - CHECKPOINT_INTERVAL + 1, r.first_bad_checkpoint,
                r.first_bad_checkpoint);
        report_divergence(r.divergence);
    }
    if ((r.digest != played.final_digest || r.score != played.final_score) && !demo_cut_short) {
        fprintf(stderr, "Playback: recorded end was score %d, digest %08x\n", played.final_score,
                static_cast<unsigned>(played.final_digest));
    }
    r.matched = r.frames_played == played.frames && r.first_bad_checkpoint == 0 &&
                r.digest == played.final_digest && r.score == played.final_score;
}

// Keeps a path from the command line in a buffer; false when it does not fit.
bool keep_path(char *buffer, const char *path, const char *option) {
    if (path[0] == '\0') {
        fprintf(stderr, "%s: no file name; ignored\n", option);
        return false;
    }
    if (strlen(path) >= RECORDING_PATH_SIZE) {
        fprintf(stderr, "%s: the file name is too long; ignored\n", option);
        return false;
    }
    snprintf(buffer, RECORDING_PATH_SIZE, "%s", path);
    return true;
}

} // namespace

const char *recording_status_text(RecordingStatus status) {
    if (status < 0 || status >= NUM_RECORDING_STATUSES) return "unknown status";
    return STATUS_TEXT[status];
}

RecordingStatus parse_recording(const uint8_t *data, size_t size, Recording &out) {
    if (data == nullptr || size < sizeof MAGIC) return RECORDING_TRUNCATED;
    if (memcmp(data + AT_MAGIC, MAGIC, sizeof MAGIC) != 0) return RECORDING_NOT_RECORDING;
    if (size < AT_VERSION + 2) return RECORDING_TRUNCATED;
    if (get_u16(data + AT_VERSION) != RECORDING_VERSION) return RECORDING_OTHER_VERSION;
    if (size < RECORDING_HEADER_BYTES) return RECORDING_TRUNCATED;

    const uint32_t frames = get_u32(data + AT_FRAMES);
    const uint32_t runs = get_u32(data + AT_RUNS);
    if (frames > MAX_RECORDED_FRAMES || runs > MAX_RECORDED_RUNS) return RECORDING_TOO_LONG;
    const int32_t start_lives = static_cast<int32_t>(get_u32(data + AT_LIVES));
    const uint8_t flags = data[AT_FLAGS];
    if (data[AT_LEVEL] > LAST_LEVEL || (flags & ~FLAG_ALIENS) != 0 || start_lives < 1 ||
        start_lives > MAX_START_LIVES || runs > frames) {
        return RECORDING_CORRUPT;
    }
    out.start_level = data[AT_LEVEL];
    out.aliens_enabled = (flags & FLAG_ALIENS) ? 1 : 0;
    out.start_lives = start_lives;
    out.frames = static_cast<int>(frames);
    out.run_count = static_cast<int>(runs);
    out.checkpoint_count = out.frames / CHECKPOINT_INTERVAL;
    out.final_digest = get_u32(data + AT_DIGEST);
    out.final_score = static_cast<int32_t>(get_u32(data + AT_SCORE));
    return parse_body(data, size, out);
}

size_t encode_recording(const Recording &rec, uint8_t *out, size_t capacity) {
    if (rec.run_count < 0 || rec.run_count > MAX_RECORDED_RUNS || rec.checkpoint_count < 0 ||
        rec.checkpoint_count > MAX_CHECKPOINTS) {
        return 0;
    }
    const size_t size = RECORDING_HEADER_BYTES + 4 * static_cast<size_t>(rec.run_count) +
                        4 * static_cast<size_t>(rec.checkpoint_count);
    if (size > capacity) return 0;
    memcpy(out + AT_MAGIC, MAGIC, sizeof MAGIC);
    put_u16(out + AT_VERSION, RECORDING_VERSION);
    out[AT_LEVEL] = static_cast<uint8_t>(rec.start_level);
    out[AT_FLAGS] = rec.aliens_enabled ? FLAG_ALIENS : 0;
    put_u32(out + AT_LIVES, static_cast<uint32_t>(rec.start_lives));
    put_u32(out + AT_FRAMES, static_cast<uint32_t>(rec.frames));
    put_u32(out + AT_RUNS, static_cast<uint32_t>(rec.run_count));
    put_u32(out + AT_DIGEST, rec.final_digest);
    put_u32(out + AT_SCORE, static_cast<uint32_t>(rec.final_score));
    uint8_t *p = out + RECORDING_HEADER_BYTES;
    for (int i = 0; i < rec.run_count; i++, p += 4) {
        put_u16(p, rec.runs[i].frames);
        put_u16(p + 2, rec.runs[i].actions);
    }
    for (int i = 0; i < rec.checkpoint_count; i++, p += 4) put_u32(p, rec.checkpoints[i]);
    return size;
}

RecordingStatus read_recording_file(const char *path, Recording &out) {
    FILE *f = fopen(path, "rb");
    if (!f) return RECORDING_UNREADABLE;
    const size_t size = fread(file_bytes, 1, sizeof file_bytes, f);
    const bool failed = ferror(f) != 0;
    fclose(f);
    if (failed) return RECORDING_UNREADABLE;
    if (size > MAX_RECORDING_BYTES) {
        // Too long to be a recording at all, unless it says it is one.
        const bool ours = memcmp(file_bytes + AT_MAGIC, MAGIC, sizeof MAGIC) == 0;
        return ours ? RECORDING_TOO_LONG : RECORDING_NOT_RECORDING;
    }
    return parse_recording(file_bytes, size, out);
}

bool write_recording_file(const char *path, const Recording &rec) {
    const size_t size = encode_recording(rec, file_bytes, MAX_RECORDING_BYTES);
    if (size == 0) {
        errno = EINVAL;
        return false;
    }
    const int err = write_file_atomically(path, file_bytes, size);
    if (err != 0) {
        errno = err;
        return false;
    }
    return true;
}

void start_recording(Recording &rec, int level, int aliens, int start_lives) {
    rec.start_level = level;
    rec.aliens_enabled = aliens ? 1 : 0;
    rec.start_lives = start_lives;
    rec.frames = 0;
    rec.run_count = 0;
    rec.checkpoint_count = 0;
    rec.final_digest = 0;
    rec.final_score = 0;
}

bool append_frame(Recording &rec, ActionBits actions) {
    if (rec.frames >= MAX_RECORDED_FRAMES) return false;
    const uint16_t kept = static_cast<uint16_t>(actions & RECORDABLE_ACTIONS);
    ActionRun *last = rec.run_count > 0 ? &rec.runs[rec.run_count - 1] : nullptr;
    if (last && last->actions == kept && last->frames < MAX_RUN_FRAMES) {
        last->frames++;
    } else {
        // Runs never outnumber frames, so this slot exists.
        rec.runs[rec.run_count++] = ActionRun{1, kept};
    }
    rec.frames++;
    return true;
}

void note_frame_digest(Recording &rec, StateDigest digest, int score_now) {
    if (rec.frames > 0 && rec.frames % CHECKPOINT_INTERVAL == 0 &&
        rec.checkpoint_count < MAX_CHECKPOINTS) {
        rec.checkpoints[rec.checkpoint_count++] = digest;
    }
    rec.final_digest = digest;
    rec.final_score = score_now;
}

bool set_recording_path(const char *path) { return keep_path(recording_path, path, "-R"); }

bool set_playback_path(const char *path) { return keep_path(playback_path, path, "-P"); }

RecordingStatus load_playback(const char *path) {
    playback_loaded = false;
    const RecordingStatus status = read_recording_file(path, played);
    playback_loaded = status == RECORDING_OK;
    return status;
}

void load_playback_or_exit() {
    if (playback_path[0] == '\0') return;
    const RecordingStatus status = load_playback(playback_path);
    if (status == RECORDING_OK) return;
    if (status == RECORDING_UNREADABLE) {
        fprintf(stderr, "Cannot play back %s: %s (%s)\n", playback_path,
                recording_status_text(status), strerror(errno));
    } else {
        fprintf(stderr, "Cannot play back %s: %s\n", playback_path, recording_status_text(status));
    }
    exit(1);
}

const Recording &playback_recording() { return played; }

void check_recording_path_or_exit() {
    if (recording_path[0] == '\0') return;
    const int err = check_file_writable(recording_path);
    if (err == 0) return;
    fprintf(stderr, "Cannot record to %s: %s\n", recording_path, save_error_text(err));
    exit(1);
}

void save_recording_so_far() {
    if (recording_on) save_recorded_so_far();
}

void begin_recorded_game() {
    if (playback_loaded) {
        playback_loaded = false;  // the first game only
        playback_on = true;
        demo_on = demo_loaded;
        demo_loaded = false;
        play_run = 0;
        play_run_used = 0;
        playback_report = PlaybackReport{};
        saved_aliens_enabled = aliens_enabled;
        current_level = played.start_level;
        aliens_enabled = played.aliens_enabled;
        lives = played.start_lives;
        game_pause_menu = pause_menu_hook;
        // A demo has no pause menu: any key ends it, and a window without the
        // focus (nobody is watching it) plays it on.
        if (pause_menu_hook) pause_menu_hook = demo_on ? nullptr : pause_during_playback;
        hook_replaced = true;
    }
    if (recording_path[0] != '\0' && !recording_on && !demo_on) {
        recording_on = true;
        recorder_full = false;
        start_recording(recorded, current_level, aliens_enabled, lives);
    }
}

bool playing_back() { return playback_on; }

bool playing_demo() { return demo_on; }

bool playback_waiting() { return playback_loaded && !demo_loaded; }

RecordingStatus load_demo(const char *path) {
    if (playback_waiting()) return RECORDING_UNREADABLE;  // -P's file stays for the first game
    const RecordingStatus status = load_playback(path);
    demo_loaded = status == RECORDING_OK;
    return status;
}

bool before_recorded_frame() {
    if (!playback_on) return true;
    if (playback_report.frames_played >= played.frames) return false;
    arm_played_actions(next_played_actions());
    return true;
}

void after_recorded_frame() {
    if (!recording_on && !playback_on) return;
    const StateDigest digest = state_digest();
    if (playback_on) {
        disarm_played_actions();
        PlaybackReport &r = playback_report;
        r.frames_played++;
        r.digest = digest;
        r.score = score;
        const int n = r.frames_played;
        if (n % CHECKPOINT_INTERVAL == 0 && r.first_bad_checkpoint == 0 &&
            n / CHECKPOINT_INTERVAL <= played.checkpoint_count &&
            played.checkpoints[n / CHECKPOINT_INTERVAL - 1] != digest) {
            r.first_bad_checkpoint = n;
            note_divergence(n, played.checkpoints[n / CHECKPOINT_INTERVAL - 1], digest);
        }
    }
    if (recording_on && !recorder_full) {
        if (append_frame(recorded, last_actions)) {
            note_frame_digest(recorded, digest, score);
        } else {
            recorder_full = true;
            fprintf(stderr, "Recording full after %d frames: the rest of the game is not "
                            "recorded\n", recorded.frames);
        }
    }
}

void end_recorded_game() {
    if (playback_on) {
        playback_on = false;
        aliens_enabled = saved_aliens_enabled;
        report_playback();
        demo_on = false;
        if (hook_replaced) pause_menu_hook = game_pause_menu;
        hook_replaced = false;
    }
    if (recording_on) {
        recording_on = false;
        write_recorded_game();
        recording_path[0] = '\0';  // the first game only
    }
}

void save_recording_on_quit() {
    if (!recording_on) return;
    recording_on = false;
    write_recorded_game();
}

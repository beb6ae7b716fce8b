// Recorded games: the start of a game and the ship's actions in every frame
// of play, written to a file, played back in the window or headless, and
// checked against the state digests stored beside the actions.
//
// Only the first game of a run is recorded or played back: a later game
// starts from whatever the games before it left behind (the random number
// sequence, the alien slots, the ship's shield reserve), which a file cannot
// bring back. The first game starts from program-start values, so its start
// is the level, whether aliens are on and the lives (1005 after -U); the
// score, its thresholds and the three smart bombs are the first game's own.
//
// A recording is saved at every level start (what was played so far, so a
// crash loses at most the level in play) and when its game ends: at game
// over, or when the window is closed or a quit signal comes mid-game. Every
// save is atomic (a temporary file beside it, then a rename), and -R's path is
// tried at start-up, so an unwritable one ends the program before play. A playback starts at
// the title's START, whatever level the title offered; the keyboard can
// still pause it (and the bonus screen between levels waits for a button as
// in play). It ends where the recording ends: a game recorded to its game
// over ends with the same game-over screen; one recorded until the window
// closed goes back to the title when its frames run out. Either way the
// closing line "played back N frames, score S, digest D" is printed, and any
// difference from the recorded digests is reported on standard error.
//
// What is recorded is what was played, on every path into, through and out
// of a recorded frame:
// - The numbers: every rule draws from the game's own generator
//   (state/game_random.h), never from the C library's, which the libraries
//   the game links draw from when they please (the sound server's client did,
//   at start-up on a new machine, and a recording then played another game).
// - Before the first frame: start-up, the title, its pause menu and the
//   attract mode's demos (which put the whole state of play and the
//   generator back, shell/play_state.h) leave the state of play as the
//   program started; the level the title offered is the recorded level.
// - A level start and its banner: drawn from the state and the generator
//   alone; no button is read until the first frame. The save before it holds
//   the level before, whole.
// - A frame: the ship's actions, mapped from the buttons by the control
//   string, are play's only input, and they are what is stored. A frame goes
//   into the recording only once it is whole (after_recorded_frame): one cut
//   short by a quit (the window's close button or a quit signal, both acted
//   on at a flip, also in a pause menu opened mid-frame) is not in the file,
//   whose digest and score are then the frame's before, as a playback ends.
// - The pause menu, opened by SELECT or by the window losing the keyboard:
//   the frame's actions were read before it opened, it changes volumes and
//   controls but nothing of play, and its own button is never stored. Focus
//   changes, and the full-screen switch that brings them, only open it.
// - Time: a frame is a frame however long it takes; a slow machine plays
//   fewer of them a second, never other ones, and no rule reads a clock.
// - Standard output: nothing printed is read back; a reader that has gone
//   only loses the lines.
// - The end: the frame that lost the last ship is recorded, and the file
//   written, before the game-over message and the initials, which change
//   nothing of play; the level-complete screen between levels waits for a
//   button but changes nothing of play either.
//
// File layout, every number little-endian:
//
//   offset size  field
//   0      4     magic "SKRV"
//   4      2     format version, RECORDING_VERSION
//   6      1     start level, 0-based row of the level table
//   7      1     flags: bit 0 set = aliens on; no other bit may be set
//   8      4     lives at the start of the game (signed, 1..MAX_START_LIVES)
//   12     4     frames of play
//   16     4     runs of actions that follow
//   20     4     state digest after the last frame
//   24     4     score after the last frame (signed)
//   28     4*n   runs: 2 bytes frames (1..65535), 2 bytes ActionBits held
//   ...    4*m   checkpoints: the digest after every CHECKPOINT_INTERVAL-th
//                frame, m = frames / CHECKPOINT_INTERVAL
//
// Nothing may follow the checkpoints. The pause menu's action is never
// stored: a recorded SELECT must not open the menu while a game plays back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/input.h"
#include "shell/digest.h"

constexpr uint16_t RECORDING_VERSION = 1;
constexpr int RECORDING_HEADER_BYTES = 28;
constexpr int CHECKPOINT_INTERVAL = 256;        // frames between two stored digests
constexpr int MAX_RECORDED_FRAMES = 216000;     // one hour at 60 frames a second
constexpr int MAX_RECORDED_RUNS = MAX_RECORDED_FRAMES;  // every frame its own run
constexpr int MAX_CHECKPOINTS = MAX_RECORDED_FRAMES / CHECKPOINT_INTERVAL;
constexpr int MAX_RUN_FRAMES = 65535;           // a longer run is stored as several
constexpr int MAX_START_LIVES = 1000000;        // anything above is a damaged file
constexpr size_t MAX_RECORDING_BYTES = RECORDING_HEADER_BYTES +
    4 * static_cast<size_t>(MAX_RECORDED_RUNS) + 4 * static_cast<size_t>(MAX_CHECKPOINTS);
constexpr int RECORDING_PATH_SIZE = 4096;       // room for a path and its terminator

// The actions a recording may hold: the thirteen defined bits, less the menu's.
constexpr ActionBits RECORDABLE_ACTIONS =
    (ActionBits{1} << NUM_ACTIONS) - 1 - action_mask(ACTION_MENU);

// Frames in a row with the same actions held.
struct ActionRun {
    uint16_t frames;   // 1..MAX_RUN_FRAMES
    uint16_t actions;  // ActionBits, within RECORDABLE_ACTIONS
};

// A whole recording in memory. It is large (about 870 kB): keep it static,
// never on the stack.
struct Recording {
    int start_level;         // 0-based level the game started at
    int aliens_enabled;      // 0 when recorded with -N
    int start_lives;         // lives when the game started
    int frames;              // frames of play, the sum of the runs
    int run_count;           // runs in use
    int checkpoint_count;    // frames / CHECKPOINT_INTERVAL
    StateDigest final_digest;  // after the last frame
    int final_score;         // after the last frame
    ActionRun runs[MAX_RECORDED_RUNS];
    StateDigest checkpoints[MAX_CHECKPOINTS];  // [i]: after frame (i + 1) * CHECKPOINT_INTERVAL
};

// What reading a recording found.
enum RecordingStatus : int {
    RECORDING_OK = 0,
    RECORDING_UNREADABLE,    // the file cannot be opened or read
    RECORDING_NOT_RECORDING, // no magic: some other file
    RECORDING_OTHER_VERSION, // written by another format version
    RECORDING_TRUNCATED,     // ends before the header says it does
    RECORDING_TOO_LONG,      // more frames or runs than a recording may hold
    RECORDING_CORRUPT,       // the header or the runs contradict themselves
    NUM_RECORDING_STATUSES
};

// One line saying what a status means, for messages on standard error.
const char *recording_status_text(RecordingStatus status);

// Reads a recording from any bytes at all: never reads outside data..data+size,
// never writes outside `out`, fills `out` only as far as it got. Called for
// files by read_recording_file, and by tests and the fuzzer.
RecordingStatus parse_recording(const uint8_t *data, size_t size, Recording &out);

// The file form of a recording into out[0..capacity); returns the bytes
// written, or 0 when they do not fit. Called by write_recording_file and tests.
size_t encode_recording(const Recording &rec, uint8_t *out, size_t capacity);

// Reads and parses a file (the path as the user gave it). Called by the
// playback set-up and the headless replay tool.
RecordingStatus read_recording_file(const char *path, Recording &out);

// Writes a recording to a file atomically; false (errno set, the old file
// untouched) when it cannot.
bool write_recording_file(const char *path, const Recording &rec);

// Empties a recording and gives it its start. Called when a recording begins.
void start_recording(Recording &rec, int level, int aliens, int start_lives);

// Adds one frame's actions (the menu's bit dropped), merging with the last run
// when they are the same; false when the recording is full.
bool append_frame(Recording &rec, ActionBits actions);

// Stores the digest after a frame when the frame count has just reached a
// checkpoint, and always as the final digest with the score.
void note_frame_digest(Recording &rec, StateDigest digest, int score_now);

// --- recording and playing back the first game (the game loop's hooks) -------

extern char recording_path[RECORDING_PATH_SIZE];  // -R: file the first game goes to; "" = none
extern char playback_path[RECORDING_PATH_SIZE];   // -P: file the first game plays; "" = none

// Keeps the file of -R or -P; false (and a message on standard error) when
// the path does not fit. Called by the option parser.
bool set_recording_path(const char *path);
bool set_playback_path(const char *path);

// Reads the -P file; a file that is missing, truncated, from another format
// version or damaged ends the program with a message and status 1. Called by
// start-up right after the options. Headless callers use load_playback.
void load_playback_or_exit();

// Tries -R's path by creating the temporary file beside it; one that cannot
// be made ends the program with "Cannot record to <path>: <reason>" and
// status 1. Called by start-up right after the options.
void check_recording_path_or_exit();

// Saves what the recording holds so far (nothing when not recording); a
// failure is said on standard error and the game goes on. Called by the level
// loop before every level start.
void save_recording_so_far();

// Reads a file to play back; the status says whether it can be. Called by
// load_playback_or_exit and the headless replay tool.
RecordingStatus load_playback(const char *path);

// The recording loaded to play back. Used by the headless replay tool.
const Recording &playback_recording();

// Arms the first game after the title: a playback puts in the recorded
// level, aliens and lives; a recording notes the start. Called by the game
// loop after the title, and by the headless replay.
void begin_recorded_game();

// Whether the game in play is a playback. Used by the headless replay.
bool playing_back();

// Whether the game in play is an attract-mode demo (a playback too). Used by
// the game loop, which shows the demo's marks and keeps scores out of it.
bool playing_demo();

// Whether -P's file is loaded and its game not yet begun. Used by the
// attract mode, which then plays no demo: -P's game comes first.
bool playback_waiting();

// Reads a demo to play as the next game, as load_playback does, marking it a
// demo: begin_recorded_game then never records it. Refused (unreadable)
// while -P's file waits. Called by the attract mode.
RecordingStatus load_demo(const char *path);

// Before each frame of play: a playback hands the ship this frame's recorded
// actions; false when a playback has no frames left, which ends the game.
// Called by the frame loop.
bool before_recorded_frame();

// After each frame of play: the recording keeps the ship's actions, the
// digests are taken, a playback compares them with the recorded ones.
// Called by the frame loop.
void after_recorded_frame();

// The first game ended (game over, or a playback ran out of frames): the
// recording is written and the closing line printed; later games are
// neither recorded nor played back. Called by the game loop and the replay.
void end_recorded_game();

// The program is ending mid-game (window closed, quit signal): what was
// recorded so far is written, so the unfinished game still plays back.
// Called by quit_game.
void save_recording_on_quit();

// Where a playback first went another way: the first checkpoint whose
// digest differs, the actions the recording holds for that frame and what
// play had there, so a failed replay can be read from its log alone.
struct PlaybackDivergence {
    int frame;                // frame of the checkpoint (from 1), 0 = none differed
    ActionBits actions;       // the recording's actions in that frame
    StateDigest recorded;     // the digest the recording holds there
    StateDigest played;       // the digest play had there
    int level;                // 0-based level in play
    int lives;                // ships left
    int score;                // the score
    int ship_state;           // ShipState
    int ship_x, ship_y;       // the ship's pixel
    int weapon;               // the weapon in use
};

// How the last playback went. Filled by after_recorded_frame and end_recorded_game.
struct PlaybackReport {
    int frames_played;       // frames of play run from the recording
    int score;               // score after the last of them
    StateDigest digest;      // digest after the last of them
    int first_bad_checkpoint;  // frame of the first checkpoint that differed, 0 = none
    PlaybackDivergence divergence;  // what held there
    bool matched;            // every frame played, every digest and the score as recorded
};
extern PlaybackReport playback_report;  // the last playback's outcome

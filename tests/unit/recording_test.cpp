// Recorded games: the file format and its reader on good and bad bytes, the
// run coding, the playback's hand-over of actions to the ship, the recorder
// driven through its hooks, the state digest and the -R and -P options.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "alien/alien.h"
#include "alien/level_table.h"
#include "platform/buttons.h"
#include "platform/input.h"
#include "player/explosion.h"
#include "player/humanoid.h"
#include "player/ship.h"
#include "shell/digest.h"
#include "shell/game.h"
#include "shell/options.h"
#include "shell/recording.h"

namespace {

// A set of actions is an OR of one bit per action. FIRE is 0x0010, which is why the header test
// expects its run to end in the bytes 0x10, 0.
constexpr ActionBits FIRE = action_mask(ACTION_FIRE);
constexpr ActionBits THRUST = action_mask(ACTION_THRUST);
constexpr ActionBits MENU = action_mask(ACTION_MENU);
constexpr ActionBits LEFT = action_mask(ACTION_ROTATE_NEG);

// Large: kept out of every stack frame.
Recording original;
// Shared by the tests below: each parse writes into it again, so a test may look at it only after
// its own parse has returned RECORDING_OK.
Recording parsed;

// A recording with `frames` frames whose actions change every `period`
// frames, and a checkpoint digest made up for each full interval.
void make_recording(Recording &rec, int frames, int period) {
    // The round trip test checks for exactly this level, aliens flag and lives count, so change
    // them together.
    start_recording(rec, 7, 1, 5);
    for (int f = 0; f < frames; f++) {
        // Every fourth period is FIRE and the three between are the same turn, so they merge into
        // one run. With period 7, frames 0 to 6 fire, 7 to 27 thrust and turn, and 28 fires again;
        // with period 1 the runs are 1 and 3 frames long in turn.
        append_frame(rec, static_cast<ActionBits>((f / period) % 4 == 0 ? FIRE : THRUST | LEFT));
        // The digest is noted after its frame has been appended, since checkpoints go by the
        // number of frames held. The product is unsigned and simply wraps, giving each frame a
        // different made-up digest.
        note_frame_digest(rec, static_cast<StateDigest>(0x9E3779B9u * (f + 1)), f * 10);
    }
}

// Encodes into a buffer of the largest size a recording can have, then cuts it to the length
// returned. A returned length of 0 would leave the vector empty, which the round trip test looks
// for.
std::vector<uint8_t> encode(const Recording &rec) {
    std::vector<uint8_t> bytes(MAX_RECORDING_BYTES);
    bytes.resize(encode_recording(rec, bytes.data(), bytes.size()));
    return bytes;
}

// Writes v lowest byte first whatever the machine's byte order, as the format stores it: 3 becomes
// 03 00 00 00. The caller must make sure that at + 4 bytes exist, as operator[] checks nothing.
void put_u32(std::vector<uint8_t> &bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The process number keeps test programs running side by side off each other's files. Within one
// process the same name gives the same path again.
std::string temp_path(const char *name) {
    return std::string(testing::TempDir()) + "skarvelin_" + name + "_" + std::to_string(getpid());
}

// --- the file format --------------------------------------------------------

// Encoding and reading back gives the same recording, over run shapes that
// exercise merging, the 65535-frame split and the checkpoints.
TEST(RecordingFormat, EncodedRecordingsReadBackUnchanged) {
    struct Case {
        const char *name;
        int frames;
        int period;
    } cases[] = {
        {"no frames", 0, 1},
        {"one frame", 1, 1},
        {"every frame its own run", 700, 1},
        {"long holds", 5000, 300},
        {"one run split at 65535", 70000, 1 << 30},
    };
    // In the last case f / period is 0 for every frame, so FIRE is held for all 70000 frames. A
    // run's length has 16 bits, so that hold has to be stored as 65535 + 4465 frames.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make_recording(original, c.frames, c.period);
        const std::vector<uint8_t> bytes = encode(original);
        ASSERT_FALSE(bytes.empty());
        ASSERT_EQ(parse_recording(bytes.data(), bytes.size(), parsed), RECORDING_OK);
        EXPECT_EQ(parsed.start_level, 7);
        EXPECT_EQ(parsed.aliens_enabled, 1);
        EXPECT_EQ(parsed.start_lives, 5);
        EXPECT_EQ(parsed.frames, c.frames);
        EXPECT_EQ(parsed.final_digest, original.final_digest);
        EXPECT_EQ(parsed.final_score, original.final_score);
        // Must stop the test on a mismatch: the loop below uses parsed's count to index original's
        // runs as well.
        ASSERT_EQ(parsed.run_count, original.run_count);
        for (int i = 0; i < parsed.run_count; i++) {
            EXPECT_EQ(parsed.runs[i].frames, original.runs[i].frames) << "run " << i;
            EXPECT_EQ(parsed.runs[i].actions, original.runs[i].actions) << "run " << i;
        }
        // The division rounds down because an interval cut short by the end gets no checkpoint;
        // the cases of no frames and one frame expect none.
        ASSERT_EQ(parsed.checkpoint_count, c.frames / CHECKPOINT_INTERVAL);
        for (int i = 0; i < parsed.checkpoint_count; i++) {
            EXPECT_EQ(parsed.checkpoints[i], original.checkpoints[i]) << "checkpoint " << i;
        }
    }
}

TEST(RecordingFormat, HeaderBytesAreAsDocumented) {
    // Values picked to show byte order and sign: 1005 is 0x03ED and goes out as ED 03 00 00, and
    // -3 is 0xFFFFFFFD, so FD comes first. One frame is too few for a checkpoint, so the file is
    // the header and a single 4-byte run.
    start_recording(original, 20, 0, 1005);
    append_frame(original, FIRE);
    note_frame_digest(original, 0xA1B2C3D4u, -3);
    const std::vector<uint8_t> b = encode(original);
    ASSERT_EQ(b.size(), static_cast<size_t>(RECORDING_HEADER_BYTES + 4));
    const uint8_t expected[] = {
        'S', 'K', 'R', 'V', 1, 0,  // magic, version 1
        20, 0,                     // level 21, aliens off
        0xED, 0x03, 0, 0,          // 1005 lives
        1, 0, 0, 0,                // one frame
        1, 0, 0, 0,                // one run
        0xD4, 0xC3, 0xB2, 0xA1,    // final digest
        0xFD, 0xFF, 0xFF, 0xFF,    // final score -3
        1, 0, 0x10, 0,             // the run: one frame of fire
    };
    // Guards the memcmp below, which would read past the expected bytes if the two sizes differed.
    ASSERT_EQ(sizeof expected, b.size());
    EXPECT_EQ(memcmp(expected, b.data(), b.size()), 0);
}

// Each way a file can be wrong gives its own status, and never a crash.
TEST(RecordingFormat, BadFilesAreRefusedWithTheirReason) {
    // With period 7 this gives 44 runs, the first of them 7 frames of FIRE, stored as 07 00 10 00.
    // The cases below rely on that: cutting the frame count to 3 leaves more runs than frames, and
    // taking 1 from the first run makes the sum 599.
    make_recording(original, 600, 7);  // two checkpoints
    const std::vector<uint8_t> good = encode(original);
    const size_t runs_at = RECORDING_HEADER_BYTES;
    // The lambdas capture nothing, so they convert to plain function pointers, and runs_at has to
    // be passed in. Each run is two bytes of length and then two of actions, so runs_at + 3 is the
    // high byte of the first run's actions: 0x20 there is bit 13, one past bits 0 to 12.
    struct Case {
        const char *name;
        void (*damage)(std::vector<uint8_t> &b, size_t runs_at);
        RecordingStatus expected;
    } cases[] = {
        {"empty", [](std::vector<uint8_t> &b, size_t) { b.clear(); },
         RECORDING_TRUNCATED},
        {"some other file", [](std::vector<uint8_t> &b, size_t) { b[0] = 'P'; },
         RECORDING_NOT_RECORDING},
        {"format version 2", [](std::vector<uint8_t> &b, size_t) { b[4] = 2; },
         RECORDING_OTHER_VERSION},
        {"format version 256", [](std::vector<uint8_t> &b, size_t) { b[5] = 1; },
         RECORDING_OTHER_VERSION},
        {"level 22", [](std::vector<uint8_t> &b, size_t) { b[6] = NUM_LEVELS; },
         RECORDING_CORRUPT},
        {"unknown flag", [](std::vector<uint8_t> &b, size_t) { b[7] |= 2; },
         RECORDING_CORRUPT},
        {"no lives", [](std::vector<uint8_t> &b, size_t) { put_u32(b, 8, 0); },
         RECORDING_CORRUPT},
        {"negative lives", [](std::vector<uint8_t> &b, size_t) { put_u32(b, 8, 0xFFFFFFFFu); },
         RECORDING_CORRUPT},
        {"frames over the cap",
         [](std::vector<uint8_t> &b, size_t) { put_u32(b, 12, MAX_RECORDED_FRAMES + 1); },
         RECORDING_TOO_LONG},
        {"runs over the cap",
         [](std::vector<uint8_t> &b, size_t) { put_u32(b, 16, 0xFFFFFFFFu); },
         RECORDING_TOO_LONG},
        {"more runs than frames",
         [](std::vector<uint8_t> &b, size_t) { put_u32(b, 12, 3); },
         RECORDING_CORRUPT},
        {"runs add up to fewer frames",
         [](std::vector<uint8_t> &b, size_t runs_at) { b[runs_at] -= 1; },
         RECORDING_CORRUPT},
        {"a run of no frames",
         [](std::vector<uint8_t> &b, size_t runs_at) { b[runs_at] = b[runs_at + 1] = 0; },
         RECORDING_CORRUPT},
        {"the menu's action in a run",
         [](std::vector<uint8_t> &b, size_t runs_at) { b[runs_at + 3] |= MENU >> 8; },
         RECORDING_CORRUPT},
        {"an action bit past the thirteen",
         [](std::vector<uint8_t> &b, size_t runs_at) { b[runs_at + 3] |= 0x20; },
         RECORDING_CORRUPT},
        {"a checkpoint missing",
         [](std::vector<uint8_t> &b, size_t) { b.resize(b.size() - 4); },
         RECORDING_TRUNCATED},
        {"bytes after the checkpoints",
         [](std::vector<uint8_t> &b, size_t) { b.push_back(0); },
         RECORDING_CORRUPT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that damage does not add up and each status comes from
        // one change alone.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes, runs_at);
        // A copy of exactly the damaged size, so a read past the end is seen.
        std::vector<uint8_t> exact(bytes.begin(), bytes.end());
        EXPECT_EQ(parse_recording(exact.data(), exact.size(), parsed), c.expected);
    }
}

TEST(RecordingFormat, EveryCutShortFileIsTruncated) {
    make_recording(original, 600, 5);
    const std::vector<uint8_t> good = encode(original);
    // Stops one short of the full size, as the whole file is good. The cuts fall inside the magic,
    // the header, the runs and the checkpoints, and the answer must be the same for all of them.
    for (size_t size = 0; size < good.size(); size++) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(size));
        ASSERT_EQ(parse_recording(cut.data(), cut.size(), parsed), RECORDING_TRUNCATED)
            << "cut to " << size << " bytes";
    }
    // With a size of 0 the pointer must not be followed.
    EXPECT_EQ(parse_recording(nullptr, 0, parsed), RECORDING_TRUNCATED);
}

// Random bytes behind a good magic and version: any status, never a crash or
// a read outside the bytes (the sanitizer build checks the latter).
TEST(RecordingFormat, RandomBytesAreRefusedSafely) {
    // A xorshift generator with a fixed seed, so each run of the test tries the same bytes. The
    // seed must not be 0, since shifting and xoring 0 gives 0 for ever.
    uint32_t rng = 2463534242u;
    for (int round = 0; round < 2000; round++) {
        // The size is the full header plus 0 to 63 bytes, so the magic and the counts written
        // below always fit.
        std::vector<uint8_t> bytes(RECORDING_HEADER_BYTES + rng % 64);
        for (uint8_t &b : bytes) {
            rng ^= rng << 13;
            rng ^= rng >> 17;
            rng ^= rng << 5;
            b = static_cast<uint8_t>(rng);
        }
        memcpy(bytes.data(), "SKRV\x01\x00", 6);
        if (round % 2) {  // small frame and run counts, so the runs get read too
            // Both counts come from the same number, so the run count is the frame count or 8
            // less: a remainder of 13 gives 13 frames and 5 runs.
            put_u32(bytes, 12, rng % 16);
            put_u32(bytes, 16, rng % 8);
        }
        const RecordingStatus s = parse_recording(bytes.data(), bytes.size(), parsed);
        ASSERT_GE(s, RECORDING_OK);
        ASSERT_LT(s, NUM_RECORDING_STATUSES);
    }
}

TEST(RecordingFile, MissingAndOverlongFilesAreRefused) {
    EXPECT_EQ(read_recording_file("/nonexistent/skarvelin.skrec", parsed), RECORDING_UNREADABLE);
    const std::string path = temp_path("overlong");
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // One byte more than the largest recording. The rest of the header is zero, and no lives alone
    // would make it corrupt, so RECORDING_TOO_LONG shows that the size is judged before the
    // contents.
    std::vector<uint8_t> big(MAX_RECORDING_BYTES + 1, 0);
    memcpy(big.data(), "SKRV\x01\x00", 6);
    fwrite(big.data(), 1, big.size(), f);
    // Closing flushes the buffered bytes; the file has to be complete on disk before it is read
    // back.
    fclose(f);
    EXPECT_EQ(read_recording_file(path.c_str(), parsed), RECORDING_TOO_LONG);
    remove(path.c_str());
}

// --- run coding ----------------------------------------------------------------

TEST(RecordingRuns, EqualActionsShareARunAndTheMenuIsNeverKept) {
    start_recording(original, 0, 1, 5);
    append_frame(original, FIRE);
    append_frame(original, FIRE | MENU);  // the same once the menu is dropped
    append_frame(original, MENU);
    append_frame(original, action_mask(20) | THRUST);  // no such action
    // The four frames become two of FIRE, one of nothing and one of THRUST. A frame that held only
    // the menu's action still counts, as a run with no actions, or all later frames would play
    // back too early.
    ASSERT_EQ(original.run_count, 3);
    EXPECT_EQ(original.runs[0].frames, 2);
    EXPECT_EQ(original.runs[0].actions, FIRE);
    EXPECT_EQ(original.runs[1].actions, 0u);
    EXPECT_EQ(original.runs[2].actions, THRUST);
    EXPECT_EQ(original.frames, 4);
}

TEST(RecordingRuns, ARecordingStopsAtItsCap) {
    start_recording(original, 0, 1, 5);
    // Switching between nothing and FIRE makes every frame start a new run, so the frames and the
    // runs reach their caps together.
    for (int f = 0; f < MAX_RECORDED_FRAMES; f++) ASSERT_TRUE(append_frame(original, f & 1 ? FIRE : 0));
    EXPECT_FALSE(append_frame(original, FIRE));
    EXPECT_EQ(original.frames, MAX_RECORDED_FRAMES);
    EXPECT_EQ(original.run_count, MAX_RECORDED_RUNS);
    // No digests were noted here, so the checkpoint count is set by hand. With all three counts at
    // their caps, the encoded size must be exactly MAX_RECORDING_BYTES, the buffer size that
    // encode() relies on.
    original.checkpoint_count = MAX_CHECKPOINTS;
    const std::vector<uint8_t> bytes = encode(original);
    EXPECT_EQ(bytes.size(), MAX_RECORDING_BYTES);
}

TEST(RecordingRuns, CheckpointsFallOnEveryIntervalOnly) {
    start_recording(original, 0, 1, 5);
    // f starts at 1 so that it equals the number of frames appended so far. Each checkpoint then
    // holds the very frame number it was taken at, and the 5 extra frames change only the final
    // digest.
    for (int f = 1; f <= 3 * CHECKPOINT_INTERVAL + 5; f++) {
        append_frame(original, 0);
        note_frame_digest(original, static_cast<StateDigest>(f), f);
    }
    ASSERT_EQ(original.checkpoint_count, 3);
    EXPECT_EQ(original.checkpoints[0], static_cast<StateDigest>(CHECKPOINT_INTERVAL));
    EXPECT_EQ(original.checkpoints[2], static_cast<StateDigest>(3 * CHECKPOINT_INTERVAL));
    EXPECT_EQ(original.final_digest, static_cast<StateDigest>(3 * CHECKPOINT_INTERVAL + 5));
}

// --- playing back and recording through the game loop's hooks -------------

// Saves and restores what the hooks change, and silences the closing lines.
struct RecordedGameFixture : testing::Test {
    int saved_level = 0, saved_lives = 0, saved_aliens = 0;
    std::string file;
    void SetUp() override {
        saved_level = current_level;
        saved_lives = lives;
        saved_aliens = aliens_enabled;
        // No buttons held, so whatever read_actions() returns comes from what a test armed or
        // scripted.
        set_scripted_buttons(0);
        file = temp_path("hooks");
    }
    // Also runs when an ASSERT leaves the test early, so no armed actions or scripted buttons
    // reach the next test. Removing a file that was never written does no harm.
    void TearDown() override {
        disarm_played_actions();
        clear_scripted_buttons();
        current_level = saved_level;
        lives = saved_lives;
        aliens_enabled = saved_aliens;
        remove(file.c_str());
    }
};

TEST_F(RecordedGameFixture, PlaybackHandsTheShipEachFramesActionsUntilTheyRunOut) {
    start_recording(original, 11, 0, 42);
    const ActionBits frames[] = {FIRE, FIRE, THRUST, 0, LEFT, LEFT};
    for (ActionBits a : frames) append_frame(original, a);
    ASSERT_TRUE(write_recording_file(file.c_str(), original));
    ASSERT_EQ(load_playback(file.c_str()), RECORDING_OK);
    // Set to other values than the recording's 11, 0 and 42, so the checks below show that
    // begin_recorded_game() put the recorded ones in place.
    aliens_enabled = 1;
    current_level = 2;
    lives = 5;
    begin_recorded_game();
    EXPECT_TRUE(playing_back());
    EXPECT_EQ(current_level, 11);
    EXPECT_EQ(aliens_enabled, 0);
    EXPECT_EQ(lives, 42);

    std::vector<ActionBits> read;
    // before_recorded_frame() arms the next frame's actions and returns false once the frames have
    // run out. The check on f keeps a playback that never ends from looping for ever.
    for (int f = 0; before_recorded_frame(); f++) {
        ASSERT_LT(f, 6) << "the playback must end with its frames";
        // Frame 3: the ship is not flying and reads nothing; the frame still counts.
        read.push_back(f == 3 ? ActionBits{99} : read_actions());
        after_recorded_frame();
    }
    EXPECT_EQ(read, (std::vector<ActionBits>{FIRE, FIRE, THRUST, 99, LEFT, LEFT}));
    EXPECT_EQ(read_actions(), 0u) << "nothing left armed after a frame";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    end_recorded_game();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    // No digest was noted while this recording was made, so its stored score and digest are still
    // 0. They do not match the live state, and that brings up the message.
    EXPECT_NE(err.find("recorded end was score 0, digest 00000000"), std::string::npos) << err;
    // rfind with position 0 looks for the text at the very start only; the score after it depends
    // on the live game and is left out.
    EXPECT_EQ(out.rfind("played back 6 frames, score ", 0), 0u) << out;
    EXPECT_FALSE(playing_back());
    EXPECT_EQ(aliens_enabled, 1) << "-N's setting comes back after the playback";
    EXPECT_EQ(playback_report.frames_played, 6);
}

ActionBits menu_saw = 0;  // what the stand-in pause menu read
// The hook is a plain function pointer and cannot carry a capture, so what the menu read goes out
// through menu_saw.
void stand_in_menu() { menu_saw = read_actions(); }

TEST_F(RecordedGameFixture, APauseInAFrameTheShipDidNotReadSeesOnlyTheButtons) {
    start_recording(original, 0, 1, 5);
    append_frame(original, FIRE | action_mask(ACTION_START));
    ASSERT_TRUE(write_recording_file(file.c_str(), original));
    ASSERT_EQ(load_playback(file.c_str()), RECORDING_OK);
    void (*const shell_menu)() = pause_menu_hook;
    // Installed before begin_recorded_game(), because the hook in place at that moment is the one
    // the end of the playback must put back.
    pause_menu_hook = stand_in_menu;
    begin_recorded_game();
    // Arms the recorded FIRE and START, and nothing reads them before the menu opens. If they were
    // still armed when the menu reads, they would act on it in the player's place.
    ASSERT_TRUE(before_recorded_frame());
    set_scripted_buttons(uint32_t{1} << button_index(Button::JOY_DN));
    menu_saw = 0;
    pause_menu_hook();  // the window lost the focus while the ship was exploding
    EXPECT_EQ(menu_saw, action_mask(ACTION_REVERSE)) << "the player's Down, not the recorded START";
    after_recorded_frame();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();  // the made-up digests differ: said there
    end_recorded_game();
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(pause_menu_hook, stand_in_menu) << "the shell's menu is back after the playback";
    // The fixture does not save this hook, so the test puts the shell's own back itself.
    pause_menu_hook = shell_menu;
}

TEST_F(RecordedGameFixture, DuringPlaybackOnlyTheMenuComesFromTheButtons) {
    set_scripted_buttons(uint32_t{1} << button_index(Button::SELECT) |
                         uint32_t{1} << button_index(Button::KEY_A));
    // The menu's bit is taken from the buttons and the rest from the armed actions. Arming lasts
    // for one read, so the second read sees only the buttons: SELECT as MENU and KEY_A as FIRE.
    arm_played_actions(THRUST | MENU);
    EXPECT_EQ(read_actions(), THRUST | MENU) << "recorded thrust, the player's SELECT";
    EXPECT_EQ(read_actions(), FIRE | MENU) << "used up: the buttons again";
    set_scripted_buttons(0);
    arm_played_actions(MENU);
    EXPECT_EQ(read_actions(), 0u) << "a recorded SELECT opens nothing";
    arm_played_actions(FIRE);
    // Drops actions that were armed but not read, so the read below finds neither them nor a
    // button.
    disarm_played_actions();
    EXPECT_EQ(read_actions(), 0u);
}

TEST_F(RecordedGameFixture, RecorderKeepsTheShipsActionsAndWritesAtTheEnd) {
    ASSERT_TRUE(set_recording_path(file.c_str()));
    current_level = 6;
    aliens_enabled = 1;
    lives = 1005;
    begin_recorded_game();
    // The first two differ only by the menu's bit, which is not kept, so they merge and the file
    // holds three runs: two frames of FIRE, one of nothing and one of THRUST.
    const ActionBits taken[] = {FIRE | MENU, FIRE, 0, THRUST};
    for (ActionBits a : taken) {
        ASSERT_TRUE(before_recorded_frame());
        // The recorder takes a frame's actions from last_actions, so setting it stands for the
        // ship's read. It has to come before after_recorded_frame(), which stores the frame.
        last_actions = a;
        after_recorded_frame();
    }
    testing::internal::CaptureStdout();
    end_recorded_game();
    const std::string out = testing::internal::GetCapturedStdout();
    char expected[80];
    // Works only because nothing moves the game on here: the live score and digest are still those
    // the recorder wrote as its final ones.
    snprintf(expected, sizeof expected, "recorded 4 frames, score %d, digest %08x\n", score,
             static_cast<unsigned>(state_digest()));
    EXPECT_EQ(out, expected);
    EXPECT_STREQ(recording_path, "") << "only the first game is recorded";

    ASSERT_EQ(read_recording_file(file.c_str(), parsed), RECORDING_OK);
    EXPECT_EQ(parsed.start_level, 6);
    EXPECT_EQ(parsed.start_lives, 1005);
    ASSERT_EQ(parsed.run_count, 3);
    EXPECT_EQ(parsed.runs[0].frames, 2);
    EXPECT_EQ(parsed.runs[0].actions, FIRE);
    EXPECT_EQ(parsed.final_digest, state_digest());
}

// --- the state digest ------------------------------------------------------------

// Any one value the rules keep, anywhere in the state, shows in the digest.
TEST(StateDigest, ChangesWithAnyOneValueOfTheState) {
    // Points at the live game state. The array cases use the last slot, so a digest that stopped
    // short of the end of an array would be caught.
    struct Case {
        const char *name;
        int *value;
    } cases[] = {
        {"score", &score},
        {"lives", &lives},
        {"waves done", &waves_done},
        {"shield energy", &shield_energy},
        {"ship x", &ship.x},
        {"ship explosion frame", &ship.explode_frame},
        {"last alien slot's hit box height", &aliens[MAX_ALIENS - 1].box_h},
        {"last portal's frame", &warps[MAX_ALIENS - 1].frame},
        {"last humanoid's state", &humanoids[NUM_HUMANOIDS - 1].state},
        {"last spark's y speed", &particles[MAX_PARTICLES - 1].yspeed},
    };
    const bool sparks = particles_started;
    particles_started = true;  // the sparks count while the ship explodes
    const StateDigest before = state_digest();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        *c.value += 1;
        EXPECT_NE(state_digest(), before);
        *c.value -= 1;
        // With the value put back the digest must return to what it was, so the next case again
        // differs from before in one value alone.
        EXPECT_EQ(state_digest(), before);
    }
    particles_started = sparks;
}

// --- options ---------------------------------------------------------------------

TEST(RecordingOptions, RecordAndPlaybackPathsAreKeptAndEchoed) {
    // Writable arrays, because argv holds plain char pointers and not const ones. The %s in the
    // name shows that the path is printed as text and not used as a format.
    char prog[] = "skarvelin", r[] = "-R", rfile[] = "my game %s.skrec", p[] = "-P",
         pfile[] = "/tmp/other.skrec";
    char *argv[] = {prog, r, rfile, p, pfile, nullptr};
    // Starts getopt's scan afresh, as an earlier parse in the same process may have left it part
    // way through another argv.
    optind = 0;
    testing::internal::CaptureStdout();
    parse_options(5, argv);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Recording to my game %s.skrec\nPlaying back /tmp/other.skrec\n");
    EXPECT_STREQ(recording_path, "my game %s.skrec");
    EXPECT_STREQ(playback_path, "/tmp/other.skrec");
    // The paths are globals; left set, they would make a later test's game record or play back
    // these files.
    recording_path[0] = '\0';
    playback_path[0] = '\0';
}

TEST(RecordingOptions, EmptyAndOverlongPathsAreIgnored) {
    // As long as the whole buffer, which leaves no room for the closing zero. One character less
    // is the longest name that fits, and it is accepted below.
    const std::string overlong(RECORDING_PATH_SIZE, 'x');
    testing::internal::CaptureStderr();
    EXPECT_FALSE(set_recording_path(""));
    EXPECT_FALSE(set_playback_path(overlong.c_str()));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("-R: no file name"), std::string::npos) << err;
    EXPECT_NE(err.find("-P: the file name is too long"), std::string::npos) << err;
    EXPECT_STREQ(recording_path, "");
    EXPECT_STREQ(playback_path, "");
    EXPECT_TRUE(set_playback_path(std::string(RECORDING_PATH_SIZE - 1, 'y').c_str()));
    playback_path[0] = '\0';
}

} // namespace

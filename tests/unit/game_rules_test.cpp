// The shell's end-of-life paths, game over and whole headless frames.
#include <gtest/gtest.h>

#include <string>

#include <allegro.h>

#include "alien/alien.h"
#include "alien/level_table.h"
#include "platform/buttons.h"
#include "platform/input.h"
#include "player/ship.h"
#include "shell/game.h"
#include "shell/headless.h"
#include "shell/settings.h"

namespace {

// Starts every case from a quiet level 1 with three lives.
struct EndOfLifeFixture : testing::Test {
    void SetUp() override {
        current_level = 0;
        lives = 3;
        score = 0;
        survival_wave = 0;
        live_aliens = 5;
        waves_done = 0;
        restock_humanoids = 1;
        ship.state = SHIP_DESTROYED;
        // The bonus screen of a cleared level waits for START: it is held.
        set_scripted_buttons(uint32_t{1} << button_index(Button::START));
    }
    void TearDown() override { set_scripted_buttons(0); }
    std::string run(LevelOutcome expected) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(end_of_life(), expected);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(EndOfLifeFixture, PlainLostLifeRestartsTheLevelWithoutRestock) {
    EXPECT_EQ(run(NEXT_LEVEL_START), "numlives=2\n");
    EXPECT_EQ(current_level, 0);
    EXPECT_EQ(lives, 2);
    EXPECT_EQ(restock_humanoids, 0);
    EXPECT_EQ(ship.state, SHIP_SETUP);
}

TEST_F(EndOfLifeFixture, LastLifeEndsTheGameSilently) {
    lives = 1;
    EXPECT_EQ(run(GAME_OVER), "");
    EXPECT_EQ(lives, 0);
}

TEST_F(EndOfLifeFixture, SurvivalWaveGivesALifeAndTheNextLevel) {
    current_level = 4;
    survival_wave = 1;
    survival_start_score = 100;
    score = 340;
    waves_done = 75;  // a survival wave starts waves for as long as it lasts
    EXPECT_EQ(run(NEXT_LEVEL_START), "numlives=4\n");
    EXPECT_EQ(current_level, 5);
    EXPECT_EQ(waves_done, 0) << "the next level must count its own waves from 0";
    EXPECT_EQ(lives, 4);
    EXPECT_EQ(restock_humanoids, 1) << "a survival wave leaves the restock flag alone";
}

TEST_F(EndOfLifeFixture, DestroyedAsABossLevelIsClearedCountsAsCompleted) {
    current_level = 3;
    live_aliens = 0;
    waves_done = level_table[3].extra_waves;
    EXPECT_EQ(run(NEXT_LEVEL_START), "numlives=2\n");
    EXPECT_EQ(current_level, 4);
    EXPECT_EQ(waves_done, 0);
    EXPECT_EQ(lives, 2);
    EXPECT_EQ(restock_humanoids, 1) << "this path keeps the restock flag";
}

// A hall of fame full of scores no test game reaches, so game over asks for
// no initials; emptied again at the end.
struct FullHall {
    FullHall() {
        for (int i = 0; i < HALL_SIZE; i++) hall_insert(hall, HallEntry{1000000000, 21, "TOP"});
        write_hall();
    }
    ~FullHall() {
        hall = HallTable{};
        write_hall();
    }
};

TEST(GameOver, WritesOnlyImprovedRecords) {
    FullHall full;
    write_checked_value("score", "high", 5000);
    write_checked_value("score", "level", 6);
    best_score = 5000;
    best_level = 6;

    score = 4000;  // worse on both counts: nothing changes
    current_level = 2;
    game_in_play = 1;
    game_over();
    EXPECT_EQ(read_checked_value("score", "high"), 5000);
    EXPECT_EQ(read_checked_value("score", "level"), 6);

    score = 7000;  // better score, same level
    game_in_play = 1;
    game_over();
    EXPECT_EQ(game_in_play, 0) << "a game keeps its results once";
    EXPECT_EQ(read_checked_value("score", "high"), 7000);
    EXPECT_EQ(read_checked_value("score", "level"), 6);

    current_level = 9;
    game_in_play = 1;
    game_over();
    EXPECT_EQ(read_checked_value("score", "level"), 9);
    EXPECT_EQ(best_level, 9);

    score = 90000;  // a playback's game over is not the player's: nothing kept
    current_level = 15;
    game_in_play = 0;
    game_over();
    EXPECT_EQ(read_checked_value("score", "high"), 7000);
    EXPECT_EQ(read_checked_value("score", "level"), 9);
    EXPECT_EQ(best_score, 7000);

    write_checked_value("score", "high", 0);
    write_checked_value("score", "level", 0);
    score = 0;
}

TEST(GameOver, AScoreThatEntersTheHallAsksForInitialsAndKeepsThem) {
    ASSERT_TRUE(headless_init(true));
    hall = HallTable{};
    write_hall();
    hall_insert(hall, HallEntry{900, 3, "OLD"});
    write_hall();
    score = 900;  // ties the entry already there: goes below it
    current_level = 4;
    // Fire still held from play, let go, up (A to B), let go, right, START.
    const uint32_t fire = uint32_t{1} << button_index(Button::KEY_A);
    const uint32_t up = uint32_t{1} << button_index(Button::JOY_UP);
    const uint32_t right = uint32_t{1} << button_index(Button::JOY_R);
    const uint32_t start = uint32_t{1} << button_index(Button::START);
    const uint32_t script[] = {fire, fire, 0, up, 0, right, 0, start};
    set_button_script(script, sizeof script / sizeof script[0]);
    game_in_play = 1;  // the player's own game, not a playback
    testing::internal::CaptureStdout();
    game_over();
    const std::string out = testing::internal::GetCapturedStdout();
    clear_scripted_buttons();
    EXPECT_NE(out.find("initials for place 2, score 900"), std::string::npos) << out;
    read_hall();  // as the next game start does, from the settings
    ASSERT_EQ(hall.count, 2);
    EXPECT_STREQ(hall.entries[0].initials, "OLD");
    EXPECT_STREQ(hall.entries[1].initials, "BAA");
    EXPECT_EQ(hall.entries[1].level, 5);
    hall = HallTable{};
    write_hall();
    write_checked_value("score", "high", 0);
    write_checked_value("score", "level", 0);
    score = 0;
}

TEST(HeadlessFrames, NoAliensMeansTheLevelNeverEnds) {
    aliens_enabled = 0;
    testing::internal::CaptureStdout();
    headless_start_game(0);
    for (int i = 0; i < 600; i++) ASSERT_EQ(headless_frame(0), FRAME_CONTINUE) << i;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(live_aliens, 0);
    EXPECT_EQ(level_complete, 0);
    aliens_enabled = 1;
}

// A survival wave survived, then the next level is played to its end: every
// alien that appears is removed at once, so only the wave count decides.
TEST(HeadlessFrames, LevelAfterASurvivalWaveCanBeCompleted) {
    testing::internal::CaptureStdout();
    headless_start_game(4);
    ASSERT_EQ(survival_wave, 1);
    // The wave starts waves of its own for as long as it lasts: it must run
    // past the next level's count, or a count carried over could not show.
    // Its aliens are removed as they come, so each frame with none live starts
    // the next wave, whatever the random numbers earlier games left.
    const int next_waves = level_table[5].extra_waves;
    for (int i = 0; i < 20000 && waves_done <= next_waves; i++) {
        for (Alien &a : aliens) a.state = INACTIVE;
        ship.state = SHIP_FLYING;  // the wave outlasts any number of hits
        headless_frame(0);
    }
    ASSERT_GT(waves_done, next_waves) << "the survival wave never went past the next level's waves";
    ship.state = SHIP_DESTROYED;
    ASSERT_EQ(headless_end_level(FRAME_SHIP_DESTROYED), NEXT_LEVEL_START);
    start_level();
    ASSERT_EQ(current_level, 5);
    FrameResult r = FRAME_CONTINUE;
    for (int i = 0; i < 5000 && r != FRAME_LEVEL_COMPLETE; i++) {
        for (Alien &a : aliens) a.state = INACTIVE;
        ship.state = SHIP_FLYING;
        r = headless_frame(0);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, FRAME_LEVEL_COMPLETE) << "waves_done " << waves_done << " of "
                                       << level_table[5].extra_waves;
}

} // namespace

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

TEST(GameOver, WritesOnlyImprovedRecords) {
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
    const int next_waves = level_table[5].extra_waves;
    for (int i = 0; i < 20000 && waves_done <= next_waves; i++) {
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

// Whole frames through the headless runner: the first wave warping in, the
// live count ending a level, and the boss closing every fourth level.
#include <gtest/gtest.h>

#include <string>

#include "alien/alien.h"
#include "alien/level_table.h"
#include "shell/game.h"
#include "shell/headless.h"

namespace {

class AlienFrameTest : public testing::Test {
  protected:
    void SetUp() override {
        saved_level_ = current_level;
        testing::internal::CaptureStdout();
    }
    void TearDown() override {
        testing::internal::GetCapturedStdout();
        current_level = saved_level_;
    }

    // Starts a game at `level` with its first wave.
    static void start(int level) { headless_start_game(level); }

    // Empties the table and counts every further wave as started.
    static void clear_level() {
        for (Alien &a : aliens)
            a.state = INACTIVE;
        waves_done = current_spec().extra_waves;
    }

    static int count_state(int state) {
        int n = 0;
        for (const Alien &a : aliens)
            n += a.state == state;
        return n;
    }

  private:
    int saved_level_ = 0;
};

TEST_F(AlienFrameTest, FirstWaveWarpsInOneLanderEveryFiveFrames) {
    start(0);
    ASSERT_EQ(count_state(WARPING), 4);
    int searching_at[4] = {-1, -1, -1, -1};
    for (int frame = 1; frame <= 80; ++frame) {
        headless_frame(0);
        for (int slot = 0; slot < 4; ++slot) {
            if (searching_at[slot] < 0 && aliens[slot].state != WARPING) searching_at[slot] = frame;
        }
    }
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(searching_at[slot], 55 + 5 * slot) << slot;
    EXPECT_EQ(live_aliens, 4);
}

TEST_F(AlienFrameTest, OrdinaryLevelEndsWhenNothingIsLive) {
    start(0);
    clear_level();
    aliens[10].state = BIT; // bits do not keep a level going
    EXPECT_EQ(headless_frame(0), FRAME_LEVEL_COMPLETE);
    EXPECT_EQ(live_aliens, 0);
    EXPECT_EQ(count_state(BOSS), 0);
}

TEST_F(AlienFrameTest, BossLevelBringsTheBossOnceAndEndsWhenItIsGone) {
    start(3);
    clear_level();
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    EXPECT_EQ(headless_frame(0), FRAME_CONTINUE);
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    EXPECT_NE(out.find("CREATE BOSS\n"), std::string::npos) << out;
    EXPECT_EQ(boss_created, 1);
    ASSERT_EQ(count_state(BOSS), 1);
    Alien *boss = nullptr;
    for (Alien &a : aliens) {
        if (a.state == BOSS) boss = &a;
    }
    EXPECT_EQ(boss->life, 48);
    EXPECT_EQ(headless_frame(0), FRAME_CONTINUE);
    EXPECT_EQ(live_aliens, 1);
    boss->state = EXPLODING;
    boss->phase = 20;
    EXPECT_EQ(headless_frame(0), FRAME_CONTINUE); // the last debris frame is live
    EXPECT_EQ(headless_frame(0), FRAME_LEVEL_COMPLETE);
    EXPECT_EQ(count_state(BOSS), 0);
}

} // namespace

// The humanoids: bounces, wrapping, running, falling, set-up with and without
// restore, the count of those in play, and drawing.
#include <allegro.h>

#include <gtest/gtest.h>

#include <string>

#include "player/humanoid.h"
#include "shell/game.h"

namespace {

// Ten dead humanoids and a cleared page; the array and in_space are put back after.
class HumanoidTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < NUM_HUMANOIDS; i++)
            saved[i] = humanoids[i];
        saved_in_space = in_space;
        for (Alien &h : humanoids)
            h.state = HUMAN_DEAD;
        page = create_bitmap_ex(16, 320, 240);
        clear_to_color(page, 0);
    }
    void TearDown() override {
        destroy_bitmap(page);
        for (int i = 0; i < NUM_HUMANOIDS; i++)
            humanoids[i] = saved[i];
        in_space = saved_in_space;
    }

    // Humanoid i walking at (px, py) pixels with the given raw speeds.
    Alien &place(int i, Fixed x, Fixed y, Fixed xspeed, Fixed yspeed, int state = HUMAN_WALKING) {
        Alien &h = humanoids[i];
        h.x = x;
        h.y = y;
        h.xspeed = xspeed;
        h.yspeed = yspeed;
        h.frame = 0;
        h.state = state;
        return h;
    }

    int update() { return update_humanoids(page, cam_x, cam_y); }

    BITMAP *page = nullptr;
    Alien saved[NUM_HUMANOIDS];
    int saved_in_space = 0;
    int cam_x = 0, cam_y = 0;
};

TEST_F(HumanoidTest, BouncesOffTheEdgeBandAndIsPushedBackInside) {
    // 1567.98 walking right at 0.05: 1568.03 is past 1568, so it turns and
    // is put back by four steps to 1567.83.
    const Fixed x0 = to_fixed(1567) + 64225;
    const Fixed v = 3277;
    Alien &h = place(0, x0, to_fixed(600), v, 0);
    update();
    EXPECT_EQ(h.xspeed, -v);
    EXPECT_EQ(h.x, x0 + v - 4 * v);
    EXPECT_NEAR(fixtof(h.x), 1567.83, 0.005);

    // Exactly on 1568 is not past it.
    Alien &g = place(1, to_fixed(1568) - 10, to_fixed(600), 10, 0);
    update();
    EXPECT_EQ(g.xspeed, 10);

    // The top edge band in y.
    Alien &k = place(2, to_fixed(600), to_fixed(32) + 100, 0, -200);
    update();
    EXPECT_EQ(k.yspeed, 200);
    EXPECT_EQ(k.y, to_fixed(32) + 100 - 200 + 800);
    // And the bottom one.
    Alien &b = place(3, to_fixed(600), to_fixed(1168) - 100, 0, 200);
    update();
    EXPECT_EQ(b.yspeed, -200);
    EXPECT_EQ(b.y, to_fixed(1168) - 100 + 200 - 800);
}

TEST_F(HumanoidTest, WrapsAroundTheWorld) {
    // Dropped just off the left and bottom: the bounce points it back in and
    // the wrap carries it to the other side.
    Alien &h = place(0, to_fixed(-10), to_fixed(1210), -100, 100);
    update();
    const Fixed x = to_fixed(-10) - 100 + 400;
    const Fixed y = to_fixed(1210) + 100 - 400;
    EXPECT_EQ(h.x, x + to_fixed(1600));
    EXPECT_EQ(h.y, y - to_fixed(1200));
    EXPECT_GE(h.x, 0);
    EXPECT_LT(h.x, to_fixed(1600));
    EXPECT_GE(h.y, 0);
    EXPECT_LT(h.y, to_fixed(1200));
}

TEST_F(HumanoidTest, RunnersMoveAndAnimateThreeTimesAsFast) {
    Alien &w = place(0, to_fixed(400), to_fixed(400), 1000, -500);
    Alien &r = place(1, to_fixed(400), to_fixed(400), 1000, -500, HUMAN_RUNNING);
    r.frame = 38;
    update();
    EXPECT_EQ(w.x, to_fixed(400) + 1000);
    EXPECT_EQ(w.frame, 1);
    EXPECT_EQ(r.x, to_fixed(400) + 3000);
    EXPECT_EQ(r.y, to_fixed(400) - 1500);
    EXPECT_EQ(r.frame, 1); // 38 + 3, around the 40-frame cycle
}

TEST_F(HumanoidTest, DroppedHumanoidFallsThenRunsOff) {
    const Fixed x0 = to_fixed(700) + 123, y0 = to_fixed(500);
    humanoids[3].frame = 17;
    humanoids[3].xspeed = 1000;
    humanoids[3].yspeed = 0;
    drop_humanoid(3, x0, y0);
    EXPECT_EQ(humanoids[3].state, HUMAN_FALLING);
    EXPECT_EQ(humanoids[3].altitude, 36);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 36; i++)
        EXPECT_EQ(update(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(humanoids[3].y, y0 + to_fixed(18));
    EXPECT_EQ(humanoids[3].x, x0);
    EXPECT_EQ(humanoids[3].frame, 17); // no animation while falling
    EXPECT_EQ(humanoids[3].state, HUMAN_FALLING);

    testing::internal::CaptureStdout();
    update();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "humanoid 3 back on ground\n");
    EXPECT_EQ(humanoids[3].state, HUMAN_RUNNING);
    EXPECT_EQ(humanoids[3].y, y0 + to_fixed(18)); // no step on landing
    update();
    EXPECT_EQ(humanoids[3].x, x0 + 3000);
}

TEST_F(HumanoidTest, DropOutsideTheTableDoesNothing) {
    const int bad[] = {-1, NUM_HUMANOIDS, 1000};
    for (int i : bad)
        drop_humanoid(i, to_fixed(5), to_fixed(5));
    for (const Alien &h : humanoids)
        EXPECT_EQ(h.state, HUMAN_DEAD);
}

TEST_F(HumanoidTest, CountsEveryHumanoidInPlay) {
    const int states[NUM_HUMANOIDS] = {
        HUMAN_WALKING, HUMAN_RUNNING, HUMAN_SEIZED, HUMAN_FALLING, HUMAN_DEAD, 5,
        HUMAN_WALKING, HUMAN_DEAD,    HUMAN_SEIZED, HUMAN_DEAD};
    for (int i = 0; i < NUM_HUMANOIDS; i++) {
        place(i, to_fixed(300 + 50 * i), to_fixed(300), 100, 100, states[i]);
        humanoids[i].altitude = 20;
    }
    const Fixed seized_x = humanoids[2].x;
    const Fixed dead_x = humanoids[4].x;
    EXPECT_EQ(update(), 6);
    EXPECT_EQ(humanoids[2].x, seized_x); // carried: its lander moves it
    EXPECT_EQ(humanoids[4].x, dead_x);
    EXPECT_EQ(humanoids[5].state, 5);
}

TEST_F(HumanoidTest, SetUpWithoutRestoreReturnsOnlyRunningAndSeized) {
    const int states[NUM_HUMANOIDS] = {HUMAN_WALKING, HUMAN_RUNNING, HUMAN_SEIZED, HUMAN_FALLING,
                                       HUMAN_DEAD,    HUMAN_DEAD,    HUMAN_DEAD,   HUMAN_DEAD,
                                       HUMAN_DEAD,    HUMAN_DEAD};
    for (int i = 0; i < NUM_HUMANOIDS; i++) {
        place(i, to_fixed(-500), to_fixed(-500), 0, 0, states[i]);
        humanoids[i].frame = -1;
    }
    humanoids[3].altitude = 12;
    in_space = 1;
    testing::internal::CaptureStdout();
    setup_humanoids(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "HH\n");
    EXPECT_EQ(in_space, 0);
    const int want[NUM_HUMANOIDS] = {HUMAN_WALKING, HUMAN_WALKING, HUMAN_WALKING, HUMAN_FALLING,
                                     HUMAN_DEAD,    HUMAN_DEAD,    HUMAN_DEAD,    HUMAN_DEAD,
                                     HUMAN_DEAD,    HUMAN_DEAD};
    for (int i = 0; i < NUM_HUMANOIDS; i++) {
        const Alien &h = humanoids[i];
        EXPECT_EQ(h.state, want[i]) << i;
        // Everyone gets a new place, speed and frame, whatever its state.
        EXPECT_EQ(h.x & 0xFFFF, 0);
        EXPECT_GE(h.x >> 16, 128);
        EXPECT_LE(h.x >> 16, 1471);
        EXPECT_GE(h.y >> 16, 128);
        EXPECT_LE(h.y >> 16, 1071);
        EXPECT_GE(h.xspeed, -4096);
        EXPECT_LE(h.xspeed, 4095);
        EXPECT_GE(h.yspeed, -4096);
        EXPECT_LE(h.yspeed, 4095);
        EXPECT_GE(h.frame, 0);
        EXPECT_LT(h.frame, 40);
    }
    EXPECT_EQ(humanoids[3].altitude, 12); // still falling, from its new place
}

TEST_F(HumanoidTest, SetUpWithoutAnyReturnLeavesSpaceAlone) {
    in_space = 1;
    testing::internal::CaptureStdout();
    setup_humanoids(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n");
    EXPECT_EQ(in_space, 1);
    EXPECT_EQ(update(), 0);
}

TEST_F(HumanoidTest, SetUpWithRestoreBringsAllTenBack) {
    in_space = 1;
    testing::internal::CaptureStdout();
    setup_humanoids(16);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "HHHHHHHHHH\n");
    EXPECT_EQ(in_space, 0);
    for (const Alien &h : humanoids)
        EXPECT_EQ(h.state, HUMAN_WALKING);
    EXPECT_EQ(update(), 10);
}

TEST_F(HumanoidTest, DrawnOnlyWhereTheSpriteMayShow) {
    place(0, to_fixed(100), to_fixed(100), 0, 0);
    update();
    bool drawn = false;
    for (int y = 100; y < 116; y++) {
        for (int x = 100; x < 108; x++)
            drawn |= getpixel(page, x, y) != 0;
    }
    EXPECT_TRUE(drawn);

    // Above the screen and far away: nothing on the page.
    clear_to_color(page, 0);
    place(0, to_fixed(100), to_fixed(900), 0, 0);
    update();
    bool any = false;
    for (int y = 0; y < 240; y++) {
        for (int x = 0; x < 320; x++)
            any |= getpixel(page, x, y) != 0;
    }
    EXPECT_FALSE(any);
}

} // namespace

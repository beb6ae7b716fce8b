// Mutants, baiters, bits, pods, podlets and the boss.
#include "alien_fixture.h"

#include <ostream>

#include <string>

namespace {

// Each test puts one alien in an otherwise empty table, calls its step function directly and reads
// back position, heading, pause and timer, so the expected values are exact per-frame arithmetic
// in 16.16 fixed point. The portal tests instead compare the fault text written when a slot that
// holds no lander has an active portal. All state lives in global tables that the fixture's SetUp
// resets, and an alien and its portal share the same slot number.
class KindsTest : public AlienFixture {};

TEST_F(KindsTest, MutantRacesAtFourPixelsPerFrame) {
    Alien &a = put(0, MUTATED, 500, 500);
    a.angle = 0;
    ship.x = to_fixed(1500); // far to the right, straight ahead
    ship.y = to_fixed(500);
    mutant_step(0, view);
    // Heading 0 with the point dead ahead: the turn is positive (3 units).
    EXPECT_EQ(a.angle, ALIEN_TURN_RATE);
    // The turn comes before the move: both coordinates use the new heading. Moving first would put
    // the mutant at exactly (504, 500).
    EXPECT_EQ(a.x, to_fixed(500) + 4 * fixcos(ALIEN_TURN_RATE));
    EXPECT_EQ(a.y, to_fixed(500) + 4 * fixsin(ALIEN_TURN_RATE));
}

TEST_F(KindsTest, MutantAimsSixteenFramesBehindTheShip) {
    // Ship straight above; moving right fast, the aim point lies to the left.
    Alien &a = put(0, MUTATED, 500, 500);
    a.angle = to_fixed(192); // heading up
    a.xspeed = 0;
    a.yspeed = -to_fixed(2);
    ship.x = to_fixed(500);
    ship.y = to_fixed(300);
    ship.xspeed = to_fixed(2); // aim point x = 500 - 32
    mutant_step(0, view);
    // A point dead ahead gives a positive turn, as in the test above, so the minus sign can only
    // come from the aim point lagging behind the ship: 2 pixels x 16 frames = 32 to the left.
    EXPECT_EQ(a.angle, to_fixed(192) - ALIEN_TURN_RATE); // turns left
}

TEST_F(KindsTest, BaiterWrapsAroundTheWorld) {
    Alien &a = put(0, BAITER, 1599, 1199);
    // Heading 32 of 256 is 45 degrees, so one step crosses the right and bottom edges together.
    a.angle = to_fixed(32); // down-right
    a.timer = 100;
    baiter_step(0, view);
    EXPECT_LT(a.x >> 16, 3);
    EXPECT_LT(a.y >> 16, 3);
    EXPECT_EQ(a.timer, 100 - 16);
}

TEST_F(KindsTest, BaiterHangsStillWhilePaused) {
    Alien &a = put(0, BAITER, 100, 100);
    a.timer = 100;
    a.pause = 45;
    baiter_step(0, view);
    EXPECT_EQ(a.x, to_fixed(100));
    EXPECT_EQ(a.pause, 44);
}

TEST_F(KindsTest, BitCreepsOnePixelEveryNinthFrame) {
    Alien &a = put(0, BIT, 100, 100, 40);
    a.angle = 0;
    a.timer = 1000;
    a.pause = 0;
    int moves = 0;
    Fixed last_x = a.x;
    // 27 frames are three periods of nine, and at heading 0 each move adds one whole pixel to x.
    for (int frame = 0; frame < 27; ++frame) {
        bit_step(0, view);
        if (a.x != last_x) ++moves;
        last_x = a.x;
    }
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(a.x, to_fixed(103));
}

TEST_F(KindsTest, PodInheritedTimerKeepsItsFirstSpeedsThenWanders) {
    Alien &a = put(0, POD, 800, 600);
    a.x += 1; // never level with a whole-pixel random point
    a.y += 1;
    a.xspeed = -to_fixed(2);
    a.yspeed = to_fixed(2);
    a.timer = 2;
    pod_step(0, view);
    pod_step(0, view);
    // Two steps of 2 pixels give 800 - 4 and 600 + 4; the odd raw unit is carried along unchanged.
    EXPECT_EQ(a.x, to_fixed(796) + 1);
    EXPECT_EQ(a.y, to_fixed(604) + 1);
    pod_step(0, view); // timer ran out: a random point
    // 73728 / 65536 is 1.125 pixels across against 1 pixel down. The signs depend on where the
    // random point falls, hence abs().
    EXPECT_EQ(abs(a.xspeed), 73728);
    EXPECT_EQ(abs(a.yspeed), FIX_ONE);
    EXPECT_EQ(a.timer, 99);
}

TEST_F(KindsTest, PodWrapsAroundTheWorld) {
    Alien &a = put(0, POD, 0, 0);
    a.xspeed = -to_fixed(2);
    a.yspeed = -to_fixed(2);
    a.timer = 50;
    pod_step(0, view);
    // 0 - 2 comes back as 1598 and 1198, since the world is 1600 by 1200.
    EXPECT_EQ(a.x, to_fixed(1598));
    EXPECT_EQ(a.y, to_fixed(1198));
}

TEST_F(KindsTest, PodletHoldsItsFirstHeadingForTwoSearchPeriods) {
    // Row 1: search period 100, so the first turn comes after 200 frames.
    put(0, POD, 500, 500);
    testing::internal::CaptureStdout();
    create_podlets(to_fixed(500), to_fixed(500));
    testing::internal::GetCapturedStdout();
    // The pod holds slot 0, so the first podlet lands in slot 1.
    Alien &p = aliens[1];
    const Fixed heading = p.angle;
    int first_turn = -1;
    // The cap ends the loop for a podlet that never turns; first_turn then stays -1 and the check
    // fails.
    for (int frame = 1; frame <= 260 && first_turn < 0; ++frame) {
        podlet_step(1, view);
        if (p.angle != heading) first_turn = frame;
    }
    EXPECT_EQ(first_turn, 201);
    EXPECT_EQ(p.life, 0);
}

TEST_F(KindsTest, PodletsAndTheBossDoNotWrap) {
    Alien &p = put(0, PODLET, 1598, 600, 20);
    p.angle = 0;
    p.timer = 100;
    podlet_step(0, view);
    // A wrapped podlet would read close to 0 here.
    EXPECT_GT(p.x >> 16, 1600);
    Alien &b = put(1, BOSS, 1598, 600, 48);
    b.angle = 0;
    b.timer = 100;
    boss_step(1, view);
    EXPECT_GT(b.x >> 16, 1600);
}

TEST_F(KindsTest, BossStandsStillWhilePaused) {
    Alien &b = put(0, BOSS, 1400, 1100, 48);
    b.timer = 100;
    b.pause = 3;
    boss_step(0, view); // off screen: no new stop begins
    EXPECT_EQ(b.x, to_fixed(1400));
    EXPECT_EQ(b.pause, 2);
    // The timer runs on during a pause: it loses 20 in the same step that takes one from the
    // pause.
    EXPECT_EQ(b.timer, 80);
}

struct PortalFaultCase {
    int state;
    const char *line;
};

// GoogleTest prints a failing parameter through this operator; without it the struct would show as
// raw bytes.
std::ostream &operator<<(std::ostream &os, const PortalFaultCase &c) {
    return os << "state " << c.state;
}

class PortalFaultTest : public KindsTest, public testing::WithParamInterface<PortalFaultCase> {};

TEST_P(PortalFaultTest, OnlyLandersOpenPortals) {
    const PortalFaultCase c = GetParam();
    put(7, c.state, 500, 500, 5);
    aliens[7].timer = 100;
    warps[7].state = WARP_OPEN;
    testing::internal::CaptureStdout();
    run_behaviour(7, view);
    // Comparing the whole capture also fails on any extra output, which a substring search would
    // miss.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PortalFaultTest,
                         testing::Values(PortalFaultCase{BIT, "ERR: bit 7 - warp state=2\n"},
                                         PortalFaultCase{POD, "ERR: pod 7 - warp state=2\n"},
                                         PortalFaultCase{PODLET, "ERR: podlet 7 - warp state=2\n"},
                                         PortalFaultCase{BOSS, "ERR: boss 7 - warp state=2\n"}));

TEST_F(KindsTest, BaiterWithAnOpenPortalWritesTheModuleFault) {
    put(7, BAITER, 500, 500);
    aliens[7].timer = 100;
    warps[7].state = WARP_OPENING;
    testing::internal::CaptureStderr();
    baiter_step(7, view);
    // This fault goes to stderr, and only the text before the line number is matched, so edits
    // that shift the source do not break the test.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("alien - landers(), Line "),
              std::string::npos);
}

} // namespace

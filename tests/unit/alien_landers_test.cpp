// Landers: warp-in timing, the target search, the descent, grab, climb and
// abduction through the portal, and mutation.
#include "alien_fixture.h"

#include <ostream>

namespace {

// Drives landers through their states: warping in, searching, descending, ascending, then either
// searching again or abducting and ending as a mutant. Most tests place a lander straight into one
// state and call that state's step function, some looping until the state changes. The track field
// is the index of the humanoid being aimed at and seized that of the one being carried, with -1
// for none. The lander's slot number also picks its portal in warps and the humanoid its search
// starts from. Results are read from global tables that the fixture resets before each test.
class LanderTest : public AlienFixture {};

// --- warp-in ----------------------------------------------------------------

struct WarpCase {
    int slot;
    int sound_frame;  // frames after creation when the warp sound plays
    int search_frame; // frames after creation when the lander starts searching
};

std::ostream &operator<<(std::ostream &os, const WarpCase &c) {
    return os << "slot " << c.slot;
}

class WarpInTest : public LanderTest, public testing::WithParamInterface<WarpCase> {};

// The phase drops by 2 per frame, sounds at 100 and ends at 0, so the search always starts 50
// frames after the sound. A start value of 110 + 10 x slot fits every case: slot 10 begins at 210,
// reaches 100 after 55 frames and 0 after 105.
TEST_P(WarpInTest, SoundAndSearchComeFiveFramesApartPerSlot) {
    const WarpCase c = GetParam();
    for (int i = 0; i < c.slot; ++i)
        aliens[i].state = SPOTTED; // take the lower slots
    ASSERT_TRUE(create_lander());
    Alien &a = aliens[c.slot];
    ASSERT_EQ(a.state, WARPING);
    int sound_at = -1;
    int search_at = -1;
    // The cap lies above the slowest case, slot 79 at 450 frames, so a lander stuck in its warp
    // fails the checks rather than hanging the test.
    for (int frame = 1; frame <= 500 && search_at < 0; ++frame) {
        warping_step(c.slot, view);
        if (a.phase == 100) sound_at = frame;
        if (a.state == SEARCHING) search_at = frame;
    }
    EXPECT_EQ(sound_at, c.sound_frame);
    EXPECT_EQ(search_at, c.search_frame);
}

INSTANTIATE_TEST_SUITE_P(Slots, WarpInTest,
                         testing::Values(WarpCase{0, 5, 55}, WarpCase{1, 10, 60},
                                         WarpCase{10, 55, 105}, WarpCase{79, 400, 450}));

TEST_F(LanderTest, WarpingLanderNeitherMovesNorCanBeHitNorFires) {
    ASSERT_TRUE(create_lander());
    Alien &a = aliens[0];
    // Creation picks its own position, so the lander is moved to a known spot before the shot and
    // ship are placed around it.
    a.x = to_fixed(100);
    a.y = to_fixed(100);
    // A speed is set so that any movement during the warp would show in x.
    a.xspeed = FIX_ONE;
    // The ship is brought within 50 pixels, so that holding fire is down to the warp and not to
    // distance.
    ship.x = to_fixed(110);
    ship.y = to_fixed(150);
    shoot(0, a.x + to_fixed(4), a.y + to_fixed(4));
    waves_done = current_spec().extra_waves; // no further wave
    landers(page, 0, 0);
    EXPECT_EQ(a.x, to_fixed(100));
    EXPECT_EQ(a.state, WARPING);
    // The shot starts inside the lander's box; life left over means no hit used it up.
    EXPECT_GT(ship_shots[0].life, 0);
    EXPECT_EQ(alien_shots[0].life, 0);
}

TEST_F(LanderTest, SparkleIsDrawnOnlyBelowPhaseOneHundred) {
    Alien &a = put(0, WARPING, 160, 120);
    a.phase = 104;
    warping_step(0, view); // 102
    warping_step(0, view); // 100: the sound, no sparks
    EXPECT_EQ(lit_pixels(), 0);
    warping_step(0, view); // 98
    // Sparks sit as many pixels from the lander as the phase, along the axes and the diagonals,
    // and the phase also sets the colour: 98 gives (98, 157, 98). With the camera at 0, world and
    // page coordinates agree.
    EXPECT_EQ(getpixel(page, 160 + 98, 120), makecol(98, 255 - 98, 98));
    EXPECT_EQ(getpixel(page, 160 - 98, 120 - 98), makecol(98, 255 - 98, 98));
}

// --- target search ------------------------------------------------------------

struct TieCase {
    int slot;
    // The order here is only the order of the fields, not the order of the search: in case {10, 4,
    // 2, 2} the second one wins.
    int first, second; // two humanoids with equal scores
    int expected;
};

std::ostream &operator<<(std::ostream &os, const TieCase &c) {
    return os << "slot " << c.slot << ", humanoids " << c.first << " and " << c.second;
}

class SelectTargetTieTest : public LanderTest, public testing::WithParamInterface<TieCase> {};

// Equal scores: the humanoid looked at first (from slot % 10 upward) wins.
TEST_P(SelectTargetTieTest, FirstLookedAtWins) {
    const TieCase c = GetParam();
    Alien &a = put(c.slot, SEARCHING, 500, 500);
    a.radius = to_fixed(100);
    // The score is the distance across times the distance down, so 10 x 20 and -10 x 20 tie at 200
    // once signs are dropped.
    human(c.first, 510, 520);  // 10 across, 20 below: score 200
    human(c.second, 490, 520); // 10 across the other way: score 200
    EXPECT_EQ(select_target(c.slot, view), c.expected);
    EXPECT_EQ(a.track, c.expected);
}

// The search wraps after humanoid 9. Slot 13 starts at 3, so it meets 9 before 1; slot 9 starts at
// 9 and goes on to 0 before 8; slot 3 meets 4 before 2 however they are listed.
INSTANTIATE_TEST_SUITE_P(Order, SelectTargetTieTest,
                         testing::Values(TieCase{0, 2, 4, 2}, TieCase{10, 4, 2, 2},
                                         TieCase{3, 2, 4, 4}, TieCase{3, 4, 2, 4},
                                         TieCase{9, 0, 8, 0}, TieCase{13, 9, 1, 9}));

TEST_F(LanderTest, LowestScoreWinsAndTargetRuns) {
    // Slot 5 starts its search at humanoid 5, the worse target, so a search that stopped at the
    // first one in reach would fail.
    Alien &a = put(5, SEARCHING, 500, 500);
    a.radius = to_fixed(100);
    a.timer_reload = 100;
    human(5, 540, 560); // 40 x 60 = 2400, looked at first
    human(7, 505, 530); // 5 x 30 = 150
    EXPECT_EQ(select_target(5, view), 7);
    EXPECT_EQ(humanoids[7].state, HUMAN_RUNNING);
    EXPECT_EQ(humanoids[5].state, HUMAN_WALKING);
    // Finding a target replaces the lander's own reload value with the level's retarget period.
    EXPECT_EQ(a.timer_reload, current_spec().retarget_period);
    // Heading right and down toward the point 35 pixels above the humanoid.
    EXPECT_GE(a.xspeed, current_spec().approach_speed);
    // The speed across may exceed the level's approach speed, but by less than half a pixel: 32768
    // of 65536.
    EXPECT_LT(a.xspeed, current_spec().approach_speed + 32768);
    EXPECT_LE(a.yspeed, -current_spec().approach_speed); // 500 > 530 - 35: up
}

TEST_F(LanderTest, SearchSkipsHumanoidsThatAreNotWalkingOrRunningOrOutOfReach) {
    Alien &a = put(0, SEARCHING, 500, 500);
    a.radius = to_fixed(50);
    // An arbitrary marker value: a search that finds nothing must leave the speed as it was.
    a.xspeed = 1234;
    human(0, 505, 530, HUMAN_SEIZED);
    human(1, 505, 530, HUMAN_FALLING);
    human(2, 505, 530, HUMAN_DEAD);
    human(3, 560, 530); // 60 across: out of the radius
    // The reach is measured from y = 535, so 600 - 535 = 65 exceeds the radius of 50.
    human(4, 505, 600); // 100 below: 65 from the point 35 below the lander
    EXPECT_EQ(select_target(0, view), -1);
    EXPECT_EQ(a.track, -1);
    EXPECT_EQ(a.xspeed, 1234);
    EXPECT_EQ(humanoids[3].state, HUMAN_WALKING);
}

TEST_F(LanderTest, LanderWithNoTargetHeadsForTheShipAndKeepsItsSpeedWhenLevel) {
    Alien &a = put(0, SEARCHING, 500, 500);
    // With one frame left the timer runs out in this step, which forces a search; the fixture's
    // humanoids are all dead, so it finds none.
    a.timer = 1;
    a.timer_reload = 7;
    a.radius = to_fixed(16);
    // The ship is level with the lander, so there is no vertical direction to choose and this
    // marker speed must survive.
    a.yspeed = 4321;
    ship.x = to_fixed(300);
    ship.y = to_fixed(500);
    searching_step(0, view);
    EXPECT_EQ(a.xspeed, -current_spec().chase_speed);
    EXPECT_EQ(a.yspeed, 4321);
    EXPECT_EQ(a.timer, 7);
    // The new speed already applies to the move made in the same step.
    EXPECT_EQ(a.x, to_fixed(500) - current_spec().chase_speed);
}

TEST_F(LanderTest, SearchRadiusGrowsOnlyWhenFewerThanThreeAliensWereLive) {
    Alien &a = put(0, SEARCHING, 500, 500);
    // A timer far from running out keeps a new target search out of both steps.
    a.timer = 100;
    a.radius = to_fixed(16);
    live_aliens = 3;
    searching_step(0, view);
    EXPECT_EQ(a.radius, to_fixed(16));
    // Three live aliens leave the radius alone; with two it grows by one pixel per step.
    live_aliens = 2;
    searching_step(0, view);
    EXPECT_EQ(a.radius, to_fixed(17));
}

// --- the descent window --------------------------------------------------------

struct WindowCase {
    Fixed dx, dy; // lander minus humanoid, raw
    bool descends;
};

std::ostream &operator<<(std::ostream &os, const WindowCase &c) {
    return os << "dx " << c.dx << ", dy " << c.dy;
}

class DescentWindowTest : public LanderTest, public testing::WithParamInterface<WindowCase> {};

// The radius of 100 keeps the humanoid within reach in every case, so the target is always found
// and only the choice of state differs.
TEST_P(DescentWindowTest, OnlyJustAboveTheHumanoidStartsTheDescent) {
    const WindowCase c = GetParam();
    Alien &h = human(0, 700, 700);
    Alien &a = put(0, SEARCHING, 0, 0);
    a.x = h.x + c.dx;
    a.y = h.y + c.dy;
    a.radius = to_fixed(100);
    EXPECT_EQ(select_target(0, view), 0);
    EXPECT_EQ(a.state, c.descends ? DESCENDING : SEARCHING);
}

// The window is open at every edge: less than 2 pixels (131072 raw) to either side, and more than
// 33 but less than 37 pixels above. -2162688 is exactly -33 pixels and fails, while one raw unit
// higher up passes; -2424832 is exactly -37 and fails too.
INSTANTIATE_TEST_SUITE_P(
    Edges, DescentWindowTest,
    testing::Values(WindowCase{0, to_fixed(-35), true}, WindowCase{131071, to_fixed(-35), true},
                    WindowCase{-131071, to_fixed(-35), true},
                    WindowCase{131072, to_fixed(-35), false}, WindowCase{0, -2162689, true},
                    WindowCase{0, -2162688, false}, WindowCase{0, -2424831, true},
                    WindowCase{0, -2424832, false}, WindowCase{0, to_fixed(-20), false}));

TEST_F(LanderTest, DescentWithASmallRadiusGivesUpAtOnce) {
    // Row 1's 16-pixel radius does not reach a humanoid 35 pixels below.
    Alien &h = human(0, 700, 700);
    Alien &a = put(0, DESCENDING, 700, 665);
    a.track = 0;
    a.radius = to_fixed(16);
    descending_step(0, view);
    EXPECT_EQ(a.state, ASCENDING);
    EXPECT_EQ(a.track, -1);
    // With nothing seized the lander rises empty, and the ascent will lead back to searching.
    EXPECT_EQ(a.seized, -1);
    EXPECT_EQ(h.state, HUMAN_WALKING);
}

TEST_F(LanderTest, DescendingLanderGivesUpWhenAnotherTookItsHumanoid) {
    // The lander's own seized index is still -1 from put(), so a seized humanoid must belong to
    // another one.
    human(0, 700, 700, HUMAN_SEIZED);
    Alien &a = put(0, DESCENDING, 700, 680);
    a.track = 0;
    // The wide radius rules out distance as the reason for giving up.
    a.radius = to_fixed(100);
    descending_step(0, view);
    EXPECT_EQ(a.state, ASCENDING);
    // Giving up must not release the humanoid, as its state now belongs to the other carrier.
    EXPECT_EQ(humanoids[0].state, HUMAN_SEIZED);
}

// --- grab, climb, abduction ---------------------------------------------------------

TEST_F(LanderTest, LanderDescendsGrabsClimbsAndCarriesOff) {
    Alien &h = human(4, 700, 700, HUMAN_RUNNING);
    Alien &a = put(0, DESCENDING, 700, 665);
    a.track = 4;
    a.radius = to_fixed(100);
    a.timer_reload = 20;
    int frames = 0;
    while (a.state == DESCENDING && frames < 200) {
        descending_step(0, view);
        ++frames;
    }
    ASSERT_EQ(a.state, ASCENDING);
    EXPECT_EQ(h.state, HUMAN_SEIZED);
    EXPECT_EQ(a.seized, 4);
    // The grab resets the altitude from the 18 set by put(), so that the climb is counted from the
    // point of the grab.
    EXPECT_EQ(a.altitude, 0);
    EXPECT_EQ(a.timer, 20);
    EXPECT_LT(abs(a.y - h.y), to_fixed(2));
    // Rises 17 pixels in 17 frames, then carries the humanoid off.
    const Fixed grab_y = a.y;
    // Each step rises one pixel. Sixteen leave the altitude at 16, and the seventeenth reaches 17
    // and switches the state in that same step.
    for (int i = 0; i < 16; ++i) {
        ascending_step(0, view);
        ASSERT_EQ(a.state, ASCENDING) << i;
    }
    ascending_step(0, view);
    EXPECT_EQ(a.state, ABDUCTING);
    EXPECT_EQ(a.altitude, 17);
    EXPECT_EQ(a.y, grab_y - to_fixed(17));
    EXPECT_EQ(a.xspeed, 0);
}

TEST_F(LanderTest, EmptyLanderRisesToSearchingAgain) {
    Alien &a = put(0, ASCENDING, 500, 500);
    // Three steps are needed: 15, 16, then 17, where the climb ends. As seized is -1, it ends in
    // searching and not in abducting.
    a.altitude = 14;
    // A leftover target index, there to show that the return to searching clears it.
    a.track = 3;
    for (int i = 0; i < 2; ++i)
        ascending_step(0, view);
    EXPECT_EQ(a.state, ASCENDING);
    ascending_step(0, view);
    EXPECT_EQ(a.altitude, 17);
    EXPECT_EQ(a.state, SEARCHING);
    EXPECT_EQ(a.track, -1);
}

TEST_F(LanderTest, AbductionAtThePortalKillsTheHumanoidAndMutates) {
    current_level = 7;
    Alien &h = human(2, 100, 100, HUMAN_SEIZED);
    Alien &a = put(6, ABDUCTING, 300, 20);
    a.seized = 2;
    a.track = 2;
    a.altitude = 17;
    // The portal's position is 4 pixels left of and above the lander, which counts as having
    // arrived, so a single step completes the abduction.
    warps[6].x = to_fixed(296);
    warps[6].y = to_fixed(16);
    warps[6].state = WARP_IDLE;
    abducting_step(6, view);
    EXPECT_EQ(h.state, HUMAN_DEAD);
    EXPECT_EQ(a.state, MUTATED);
    // Integer division makes this 7 / 3 + 1 = 3, so a mutant gains a life point every three
    // levels.
    EXPECT_EQ(a.life, 7 / 3 + 1);
    EXPECT_EQ(a.timer_reload, current_spec().retarget_period);
    EXPECT_EQ(a.seized, -1);
    EXPECT_EQ(a.track, -1);
    EXPECT_EQ(warps[6].state, WARP_IDLE);
}

TEST_F(LanderTest, CarrierZigzagsToItsPortalAndTheSlotMutates) {
    Alien &h = human(1, 0, 0, HUMAN_SEIZED);
    Alien &a = put(3, ABDUCTING, 400, 300);
    a.seized = 1;
    a.altitude = 17;
    warps[3].x = to_fixed(500);
    warps[3].y = to_fixed(16);
    int frames = 0;
    while (a.state == ABDUCTING && frames < 2000) {
        // Portal first, then lander, once per frame; the portal is already opening after the first
        // pass, long before the carrier gets there.
        update_portal(3, view);
        abducting_step(3, view);
        ++frames;
        if (frames == 1) {
            EXPECT_EQ(warps[3].state, WARP_OPENING);
        }
    }
    EXPECT_EQ(a.state, MUTATED);
    EXPECT_EQ(h.state, HUMAN_DEAD);
    // About 300 pixels away at one pixel per frame, zigzagging.
    EXPECT_GT(frames, 250);
    // The straight line is 100 across and 284 up, about 301 pixels; the upper bound leaves room
    // for the zigzag.
    EXPECT_LT(frames, 800);
}

TEST_F(LanderTest, PortalGrowsFor256FramesThenOpens) {
    warps[0].x = to_fixed(100);
    warps[0].y = to_fixed(100);
    warps[0].state = WARP_OPENING;
    for (int i = 0; i < 256; ++i)
        update_portal(0, view);
    EXPECT_EQ(warps[0].state, WARP_OPENING);
    EXPECT_EQ(warps[0].size, 256);
    // The size grows by one per call and reaches 256 with the portal still opening. Only the next
    // call, the 257th, opens it and sets the size back to 0.
    update_portal(0, view);
    EXPECT_EQ(warps[0].state, WARP_OPEN);
    EXPECT_EQ(warps[0].size, 0);
}

// --- space and faults -------------------------------------------------------------------

class InSpaceTest : public LanderTest, public testing::WithParamInterface<int> {};

TEST_P(InSpaceTest, EveryLanderMutatesOnceNoHumanoidIsLeft) {
    // The fixture marks every humanoid dead, so this flag is all that is needed to trigger the
    // change.
    in_space = 1;
    Alien &a = put(0, GetParam(), 500, 500);
    a.timer = 50;
    a.altitude = 10;
    run_behaviour(0, view);
    EXPECT_EQ(a.state, MUTATED);
    // On level 0 the mutant's life is 0 / 3 + 1 = 1.
    EXPECT_EQ(a.life, 1);
}

INSTANTIATE_TEST_SUITE_P(States, InSpaceTest,
                         testing::Values(SEARCHING, DESCENDING, ASCENDING, ABDUCTING));

TEST_F(LanderTest, BadSeizedIndexIsReportedAndNeverUsed) {
    Alien &a = put(0, ABDUCTING, 300, 20);
    a.seized = 10; // one past the table
    // The lander is placed at its portal so that the abduction finishes in this step, the moment
    // when the seized index would be used to kill a humanoid.
    warps[0].x = to_fixed(296);
    warps[0].y = to_fixed(16);
    Alien before[NUM_HUMANOIDS];
    // A byte copy of the whole table reveals a write to any humanoid, not just a change of state.
    std::memcpy(before, humanoids, sizeof(humanoids));
    testing::internal::CaptureStderr();
    abducting_step(0, view);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("alien - landers(), Line "), std::string::npos) << err;
    EXPECT_EQ(std::memcmp(before, humanoids, sizeof(humanoids)), 0);
    // The bad index costs only the humanoid's death; the lander still mutates and its index is
    // cleared.
    EXPECT_EQ(a.state, MUTATED);
    EXPECT_EQ(a.seized, -1);
}

TEST_F(LanderTest, BadTrackIndexIsReportedAndTheDescentAbandoned) {
    Alien &a = put(0, DESCENDING, 300, 300);
    // Valid indices run from 0 to 9.
    a.track = 12;
    a.radius = to_fixed(100);
    testing::internal::CaptureStderr();
    descending_step(0, view);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("alien - landers(), Line "), std::string::npos) << err;
    // The outcome matches that of a lost target: the lander climbs away empty.
    EXPECT_EQ(a.state, ASCENDING);
    EXPECT_EQ(a.track, -1);
}

} // namespace

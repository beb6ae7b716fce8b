// The ship's shots meet only the aliens in their reach: shots are looked up by
// column, yet every alien is hit exactly as if every shot slot were tried in
// slot order, across column edges, beyond the world's edges, after a knock,
// and with the release of a lander's target where the first live shot is met.
#include <cstring>
#include <string>

#include "alien_fixture.h"

namespace {

class ShotReachTest : public AlienFixture {
  protected:
    // A boss-sized life in a lander's box at pixel (px, py) in slot 3, with
    // shots far off in some other slots so the columns hold more than one.
    Alien &target(int px, int py, int life = 1) {
        shoot(0, to_fixed(900), to_fixed(40));
        shoot(20, to_fixed(-300), to_fixed(600));
        shoot(65, to_fixed(1900), to_fixed(600));
        return put(3, BOSS, px, py, life);
    }
};

// A shot hits exactly when its 3 x 3 box touches the alien's hit box, whatever
// columns the two fall in: near column edges (every 64 pixels), in the first
// and last columns and beyond the world's left and right edges.
TEST_F(ShotReachTest, HitWhereverTheBoxesTouch) {
    const int alien_xs[] = {0,    53,  54,   55,   60,   62,   63,   64,  118, 127,
                            128,  -9,  -70,  -300, 1530, 1590, 1599, 1650, 2000};
    const int offsets[] = {-6, -5, -4, -3, -1, 0, 1, 5, 9, 10, 11, 12, 13, 70};
    for (int ax : alien_xs) {
        for (int dx : offsets) {
            for (int dy : {-5, -4, 0, 10, 11}) {
                std::memset(ship_shots, 0, sizeof(ship_shots));
                Alien &a = target(ax, 300);
                Shot &s = shoot(40, a.x + to_fixed(dx), a.y + to_fixed(dy));
                const bool touches = boxes_overlap(s.x, s.y, to_fixed(3), to_fixed(3),
                                                   a.x + a.box_x, a.y + a.box_y, a.box_w, a.box_h);
                const std::string where = "alien x " + std::to_string(ax) + ", shot at +" +
                                          std::to_string(dx) + ", +" + std::to_string(dy);
                EXPECT_EQ(test_ship_shots(3, view), touches) << where;
                EXPECT_EQ(ship_shots[40].life == 0, touches) << where;
                EXPECT_EQ(ship_shots[0].life, SHIP_SHOT_LIFE) << where;
            }
        }
    }
}

// A knocked alien meets the later slots where it now is, and not the earlier
// slots whose turn has passed, even when the knock carries it into another
// column.
TEST_F(ShotReachTest, KnockedAlienMeetsOnlyLaterShotsWhereItNowIs) {
    Alien &a = target(50, 300, 10); // box x 52..60: only column 0 is in reach
    shoot(5, to_fixed(56), to_fixed(304), to_fixed(10), 0); // hits, knocks 5 pixels right
    shoot(2, to_fixed(64), to_fixed(304)); // column 1: reaches only the knocked box...
    shoot(7, to_fixed(64), to_fixed(304)); // ...as does this one, met after the knock
    EXPECT_FALSE(test_ship_shots(3, view));
    EXPECT_EQ(a.x, to_fixed(55));
    EXPECT_EQ(ship_shots[5].life, 0);
    EXPECT_EQ(ship_shots[2].life, SHIP_SHOT_LIFE);
    EXPECT_EQ(ship_shots[7].life, 0);
    EXPECT_EQ(a.life, 6);
}

// Shots from two columns are met in slot order: the lower slot knocks the
// alien out of the higher slot's reach.
TEST_F(ShotReachTest, ShotsFromTwoColumnsAreMetInSlotOrder) {
    Alien &a = target(58, 300, 10); // box x 60..68 across the edge at 64
    shoot(9, to_fixed(57), to_fixed(304));                 // column 0, at the box's left edge
    shoot(4, to_fixed(66), to_fixed(304), to_fixed(6), 0); // column 1, knocks 3 pixels right
    EXPECT_FALSE(test_ship_shots(3, view));
    EXPECT_EQ(ship_shots[4].life, 0);
    EXPECT_EQ(ship_shots[9].life, SHIP_SHOT_LIFE);
    EXPECT_EQ(a.life, 8);
}

// A lander carrying humanoid 0 and tracking humanoid 1: when a shot kills the
// carried humanoid, the lander lets go of its target only if a later slot
// holds a live shot, wherever that shot is; an alien carrying nothing lets go
// when any live shot is in flight.
struct ReleaseCase {
    const char *name;
    bool carrier;   // carrying humanoid 0 when the shots are tested
    int far_slot;   // slot of a live shot far from everything, -1 for none
    bool released;  // humanoid 1 runs and the track is cleared
};

class TargetReleaseTest : public ShotReachTest, public testing::WithParamInterface<ReleaseCase> {};

TEST_P(TargetReleaseTest, TargetLetGoWhereTheFirstLiveShotIsMet) {
    const ReleaseCase &c = GetParam();
    human(0, 0, 0, HUMAN_SEIZED);
    human(1, 800, 1100, HUMAN_WALKING);
    Alien &a = put(0, c.carrier ? ABDUCTING : SEARCHING, 300, 300);
    a.seized = c.carrier ? 0 : -1;
    a.track = 1;
    a.altitude = 17;
    if (c.carrier) shoot(6, to_fixed(306), to_fixed(315)); // the humanoid's box only
    if (c.far_slot >= 0) shoot(c.far_slot, to_fixed(1500), to_fixed(100));
    EXPECT_FALSE(test_ship_shots(0, view));
    if (c.carrier) {
        EXPECT_EQ(humanoids[0].state, HUMAN_DEAD);
    }
    EXPECT_EQ(a.track, c.released ? -1 : 1);
    EXPECT_EQ(humanoids[1].state, c.released ? HUMAN_RUNNING : HUMAN_WALKING);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, TargetReleaseTest,
    testing::Values(ReleaseCase{"carrier_later_shot", true, 30, true},
                    ReleaseCase{"carrier_earlier_shot_only", true, 2, false},
                    ReleaseCase{"carrier_no_other_shot", true, -1, false},
                    ReleaseCase{"empty_lander_any_shot", false, 50, true},
                    ReleaseCase{"empty_lander_no_shot", false, -1, false}),
    [](const testing::TestParamInfo<ReleaseCase> &info) { return std::string(info.param.name); });

// One alien frame indexes the shots once: a shot used up on one alien is not
// used again on the next alien it reaches.
TEST_F(ShotReachTest, ShotUsedUpInTheFrameHitsNoSecondAlien) {
    // SPOTTED can be shot but does nothing of its own, so neither moves.
    Alien &first = put(0, SPOTTED, 300, 300);
    Alien &second = put(1, SPOTTED, 301, 300);
    shoot(12, to_fixed(306), to_fixed(306));
    testing::internal::CaptureStdout();
    landers(page, 0, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(first.state, EXPLODING);
    EXPECT_EQ(second.state, SPOTTED);
    EXPECT_EQ(ship_shots[12].life, 0);
}

} // namespace

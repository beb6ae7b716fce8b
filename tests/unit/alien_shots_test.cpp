// Alien shots: straight, homing and splitting flight and the hit on the ship.
#include "alien_fixture.h"

namespace {

// Exercises one update pass over the alien shots. A test writes shots straight into chosen slots
// of alien_shots with alien_shot, calls update_alien_shots with the camera at 0, 0, and reads the
// result back from the same slot, the ship or the page. The returned reference stays tied to its
// slot, so it shows the shot after the update. Positions and speeds are 16.16 fixed point, and a
// life of 0 marks a slot as free.
class AlienShotsTest : public AlienFixture {
  protected:
    Shot &alien_shot(int slot, int px, int py, Fixed xspeed, Fixed yspeed, int kind) {
        Shot &s = alien_shots[slot];
        // Resetting the whole slot first gives angle, frame and the other fields not set below
        // their starting values; the homing tests count on an angle of 0.
        s = Shot{};
        s.x = to_fixed(px);
        s.y = to_fixed(py);
        s.xspeed = xspeed;
        s.yspeed = yspeed;
        s.life = 100;
        s.kind = kind;
        return s;
    }
};

TEST_F(AlienShotsTest, StraightShotMovesCountsDownAndAnimates) {
    Shot &s = alien_shot(3, 100, 100, FIX_ONE, -FIX_ONE / 2, ALIENSHOT_STRAIGHT);
    // Frame 9 is the last of the animation: one update takes it to 0, not to 10.
    s.frame = 9;
    update_alien_shots(page, 0, 0);
    EXPECT_EQ(s.x, to_fixed(101));
    EXPECT_EQ(s.y, to_fixed(100) - FIX_ONE / 2);
    EXPECT_EQ(s.life, 99);
    EXPECT_EQ(s.frame, 0);
}

TEST_F(AlienShotsTest, UnknownKindStandsStill) {
    // Kind 7 has no flight of its own, so both speeds are ignored while life still falls from 100
    // to 99. Later tests use it to park shots.
    Shot &s = alien_shot(0, 100, 100, FIX_ONE, FIX_ONE, 7);
    update_alien_shots(page, 0, 0);
    EXPECT_EQ(s.x, to_fixed(100));
    EXPECT_EQ(s.life, 99);
}

TEST_F(AlienShotsTest, HomingShotFromAFreshSlotStartsNearlyStraightRight) {
    Shot &s = alien_shot(0, 100, 100, 0, 0, ALIENSHOT_HOMING);
    update_alien_shots(page, 0, 0);
    // A full turn is 0x1000000, or 256 units, so 0x20000 is two units. The pass turns the shot
    // first, takes the speed from the new angle and then moves by it, which is why x has already
    // advanced by the new xspeed.
    EXPECT_EQ(s.angle, 0x20000);
    EXPECT_EQ(s.xspeed, 4 * fixcos(0x20000));
    EXPECT_EQ(s.x, to_fixed(100) + s.xspeed);
}

TEST_F(AlienShotsTest, HomingShotTurnsTwoUnitsPerFrameTowardTheShip) {
    // Ship straight below the shot, which flies right: it turns toward +y.
    Shot &s = alien_shot(0, 500, 500, to_fixed(4), 0, ALIENSHOT_HOMING);
    ship.x = to_fixed(500);
    ship.y = to_fixed(900);
    for (int i = 1; i <= 5; ++i) {
        update_alien_shots(page, 0, 0);
        // Five updates reach only 10 units, well short of the 64 of a quarter turn, so the turn
        // never overshoots within the loop.
        EXPECT_EQ(s.angle, i * 0x20000);
    }
    // Ship above: it turns the other way, wrapping below zero to one turn.
    Shot &t = alien_shot(1, 500, 500, to_fixed(4), 0, ALIENSHOT_HOMING);
    ship.y = to_fixed(100);
    update_alien_shots(page, 0, 0);
    // From angle 0, two units back give 0xFE0000, not a negative angle.
    EXPECT_EQ(t.angle, 0x1000000 - 0x20000);
}

TEST_F(AlienShotsTest, SplittingShotBurstsIntoThreeFragmentsNearTheShip) {
    // Row 1: fire range 80, so it splits within 40 pixels on both axes.
    Shot &s = alien_shot(5, 970, 1000, to_fixed(2), 0, ALIENSHOT_SPLITTING);
    // The shot moves before it measures: 970 becomes 972, which is 28 pixels from the ship at 1000
    // and inside the 40.
    update_alien_shots(page, 0, 0);
    EXPECT_EQ(s.life, 0);
    // The fragments take the lowest free slots. Their full life and x of exactly 972 show that
    // this pass does not also move them.
    for (int slot = 0; slot < 3; ++slot) {
        const Shot &f = alien_shots[slot];
        EXPECT_EQ(f.kind, ALIENSHOT_STRAIGHT) << slot;
        EXPECT_EQ(f.life, current_spec().shot_life) << slot;
        EXPECT_EQ(f.x, to_fixed(972));
        // Each fragment's speed stays within one pixel of the parent's 2 across and 0 down.
        EXPECT_GE(f.xspeed, to_fixed(1));
        EXPECT_LT(f.xspeed, to_fixed(3));
        EXPECT_GE(f.yspeed, -to_fixed(1));
        EXPECT_LT(f.yspeed, to_fixed(1));
    }
    EXPECT_EQ(alien_shots[3].life, 0);
    EXPECT_EQ(ship.state, SHIP_FLYING);
}

TEST_F(AlienShotsTest, SplittingShotFarFromTheShipFliesOn) {
    Shot &s = alien_shot(5, 950, 1000, to_fixed(2), 0, ALIENSHOT_SPLITTING);
    update_alien_shots(page, 0, 0); // 48 pixels away after its move
    EXPECT_EQ(s.life, 99);
    EXPECT_EQ(alien_shots[0].life, 0);
}

class OneFreeSlotTest : public AlienShotsTest, public testing::WithParamInterface<int> {};

// With a single free slot (before or after its own) it leaves exactly one
// fragment, and never overwrites itself.
TEST_P(OneFreeSlotTest, LeavesOneFragment) {
    const int free_slot = GetParam();
    for (int i = 0; i < MAX_ALIEN_SHOTS; ++i) {
        alien_shot(i, 100, 100, 0, 0, 7).life = 1000; // parked, still
    }
    // Life alone frees the slot; it is cleared after the filling loop, which would otherwise
    // occupy it again.
    alien_shots[free_slot].life = 0;
    Shot &s = alien_shot(40, 970, 1000, to_fixed(2), 0, ALIENSHOT_SPLITTING);
    update_alien_shots(page, 0, 0);
    EXPECT_EQ(s.life, 0);
    // The kind would read ALIENSHOT_STRAIGHT if a fragment had been put into the parent's own
    // slot.
    EXPECT_EQ(s.kind, ALIENSHOT_SPLITTING);
    EXPECT_EQ(alien_shots[free_slot].kind, ALIENSHOT_STRAIGHT);
    EXPECT_GT(alien_shots[free_slot].life, 0);
    int fragments = 0;
    for (const Shot &f : alien_shots)
        fragments += f.kind == ALIENSHOT_STRAIGHT;
    EXPECT_EQ(fragments, 1);
}

// Slot 3 lies before the splitting shot's slot 40, and slot 77 after it.
INSTANTIATE_TEST_SUITE_P(Where, OneFreeSlotTest, testing::Values(3, 77));

TEST_F(AlienShotsTest, SplittingShotWithNoFreeSlotFliesOn) {
    for (int i = 0; i < MAX_ALIEN_SHOTS; ++i)
        alien_shot(i, 100, 100, 0, 0, 7).life = 1000;
    Shot &s = alien_shot(40, 970, 1000, to_fixed(2), 0, ALIENSHOT_SPLITTING);
    update_alien_shots(page, 0, 0);
    // Without room for even one fragment the shot is not spent; its life just counts down by one.
    EXPECT_EQ(s.life, 99);
}

TEST_F(AlienShotsTest, TwoShotsOnTheShipOnlyTheFirstIsUsedAndTheRestWait) {
    // Sets the lowest fraction bit, so the hit must also be found when the ship is not on a whole
    // pixel.
    ship.x |= 1;
    Shot &first = alien_shot(3, 1006, 1006, 0, 0, ALIENSHOT_STRAIGHT);
    Shot &second = alien_shot(7, 1008, 1006, FIX_ONE, 0, ALIENSHOT_STRAIGHT);
    update_alien_shots(page, 0, 0);
    EXPECT_EQ(first.life, 0);
    EXPECT_EQ(second.life, 100);
    // The second shot has a speed of one pixel, so an unchanged x and life show that the pass
    // stopped at the hit in slot 3.
    EXPECT_EQ(second.x, to_fixed(1008));
    EXPECT_EQ(ship.state, SHIP_HIT);
    EXPECT_EQ(ship.explode_frame, 0);
    EXPECT_EQ(ship.turn_rate, ship.max_turn_rate);
}

TEST_F(AlienShotsTest, BoxesTouchingAtAnEdgeHit) {
    // The shot's box is x + 2 .. x + 5; the ship's starts at ship x + 7.
    Shot &s = alien_shot(0, 1002, 1006, 0, 0, ALIENSHOT_STRAIGHT);
    // With the ship at 1000, both boxes include column 1007 (1002 + 5 and 1000 + 7), so a shared
    // edge column counts as a hit.
    update_alien_shots(page, 0, 0);
    EXPECT_EQ(s.life, 0);
    EXPECT_EQ(ship.state, SHIP_HIT);
}

TEST_F(AlienShotsTest, ShotsFlyButNeitherHitNorDrawWhileTheShipIsHit) {
    ship.state = SHIP_HIT;
    ship.x = to_fixed(100);
    ship.y = to_fixed(100);
    Shot &s = alien_shot(0, 106, 106, 0, 0, ALIENSHOT_STRAIGHT);
    Shot &t = alien_shot(1, 50, 50, 0, 0, ALIENSHOT_HOMING);
    update_alien_shots(page, 0, 0);
    EXPECT_EQ(s.life, 99);
    EXPECT_EQ(t.life, 99);
    EXPECT_EQ(lit_pixels(), 0);
    // The shot has not moved, so the ship's state alone kept it from hitting before.
    ship.state = SHIP_FLYING;
    update_alien_shots(page, 0, 0);
    EXPECT_EQ(s.life, 0);
}

TEST_F(AlienShotsTest, HomingShotDrawsATrailBehindIt) {
    // With one colour in every entry, the pixel check does not depend on which entry the trail
    // uses.
    for (int &c : SHOT_COLOURS)
        c = makecol(255, 255, 255);
    alien_shot(0, 100, 100, to_fixed(4), 0, ALIENSHOT_HOMING);
    update_alien_shots(page, 0, 0);
    // The trail runs back about twice the speed (8 pixels) from the shot.
    const int sx = alien_shots[0].x >> 16;
    EXPECT_EQ(getpixel(page, sx - 4, 101), makecol(255, 255, 255));
}

} // namespace

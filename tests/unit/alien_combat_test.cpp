// Alien hits, points, ramming, firing and explosions.
#include "alien_fixture.h"

#include <ostream>
#include <string>

#include "player/blast.h"

namespace {

// Tests arrange the game's global tables by hand: put fills an alien slot, human a humanoid, shoot
// a ship shot. They then call one step of the game directly and read the same globals back, so no
// frame loop runs unless a test calls landers() or repeats a step itself. The later fixtures
// derive from this one to add parameters and helpers.
class CombatTest : public AlienFixture {
  protected:
    // A lander in slot 0 at (300, 300) carrying humanoid 0.
    Alien &carrier() {
        // The humanoid's own position stays at (0, 0). While it is carried, its hit box follows
        // the lander, which is why a shot at (306, 314) can still strike it.
        human(0, 0, 0, HUMAN_SEIZED);
        Alien &a = put(0, ABDUCTING, 300, 300);
        a.seized = 0;
        a.track = 0;
        a.altitude = 17;
        warps[0].state = WARP_OPENING;
        return a;
    }
};

// --- carried humanoids ----------------------------------------------------------

TEST_F(CombatTest, ShotCarrierDropsItsHumanoidWhichFallsAndRuns) {
    // A shot covers four rows, so this one spans 303..306 and ends above the humanoid's box.
    Alien &a = carrier();
    shoot(4, to_fixed(304), to_fixed(303), to_fixed(6), 0); // lander box only
    EXPECT_TRUE(test_ship_shots(0, view));
    Alien &h = humanoids[0];
    EXPECT_EQ(h.state, HUMAN_FALLING);
    // The fall starts from the lander's position; the humanoid's stored (0, 0) must be overwritten
    // or it would drop from the corner of the world.
    EXPECT_EQ(h.x, a.x);
    EXPECT_EQ(h.y, a.y);
    EXPECT_EQ(h.altitude, 36);
    EXPECT_EQ(a.seized, -1);
    EXPECT_EQ(a.state, EXPLODING);
    // A carrier is worth 500, twice the 250 of a lander that holds nothing.
    EXPECT_EQ(score, 500);
    EXPECT_EQ(ship_shots[4].life, 0);
    // Debris steps are the speed of the killing shot in whole pixels: 6 one way and -6 the other
    // on x, and 0 on y because the shot flew level.
    EXPECT_EQ(a.debris_step[DEBRIS_POS_X], 6);
    EXPECT_EQ(a.debris_step[DEBRIS_NEG_X], -6);
    EXPECT_EQ(a.debris_step[DEBRIS_POS_Y], 0);
    EXPECT_EQ(a.debris_step[DEBRIS_NEG_Y], 0);
    // The fall: 18 pixels over 36 frames, then it runs.
    testing::internal::CaptureStdout();
    // Altitude counts the frames of the fall and each frame moves the humanoid half a pixel, so 36
    // updates give 18 pixels. It is still falling after them; the landing takes one more update.
    for (int i = 0; i < 36; ++i)
        update_humanoids(page, 0, 0);
    EXPECT_EQ(h.state, HUMAN_FALLING);
    EXPECT_EQ(h.y, a.y + to_fixed(18));
    update_humanoids(page, 0, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(h.state, HUMAN_RUNNING);
    EXPECT_NE(out.find("humanoid 0 back on ground"), std::string::npos) << out;
}

TEST_F(CombatTest, ShotHumanoidDiesAndItsLanderSearchesAgain) {
    Alien &a = carrier();
    shoot(0, to_fixed(306), to_fixed(314)); // the humanoid's box only
    // False means that the alien in this slot was not destroyed, although the shot was used up on
    // the humanoid.
    EXPECT_FALSE(test_ship_shots(0, view));
    EXPECT_EQ(humanoids[0].state, HUMAN_DEAD);
    EXPECT_EQ(a.state, SEARCHING);
    EXPECT_EQ(a.seized, -1);
    // Losing its humanoid sends the lander back to searching with the level's retarget period, and
    // the warp that was opening for it is shut down.
    EXPECT_EQ(a.timer_reload, current_spec().retarget_period);
    EXPECT_EQ(warps[0].state, WARP_IDLE);
    EXPECT_EQ(ship_shots[0].life, 0);
    EXPECT_EQ(score, 0);
}

TEST_F(CombatTest, OneShotCanKillTheHumanoidAndItsLander) {
    Alien &a = carrier();
    shoot(0, to_fixed(305), to_fixed(308)); // rows 308..311 touch both boxes
    EXPECT_TRUE(test_ship_shots(0, view));
    EXPECT_EQ(humanoids[0].state, HUMAN_DEAD);
    EXPECT_EQ(a.state, EXPLODING);
    // The humanoid is already dead, so the lander earns only the 250 of an empty one and not the
    // 500 of a carrier.
    EXPECT_EQ(score, 250);
}

TEST_F(CombatTest, ShotInFlightMakesLandersLetGoOfTargetsTheyDoNotCarry) {
    // Three landers cover the three outcomes: a hunter whose target still walks, a climber that
    // holds its target, and a hunter whose target is already dead.
    Alien &hunter = put(0, SEARCHING, 300, 300);
    hunter.track = 3;
    human(3, 350, 350, HUMAN_WALKING);
    Alien &climber = put(1, ASCENDING, 500, 500);
    climber.track = 5;
    climber.seized = 5;
    human(5, 0, 0, HUMAN_SEIZED);
    Alien &late = put(2, SEARCHING, 700, 700);
    late.track = 6;
    human(6, 0, 0, HUMAN_DEAD);
    // The shot touches nothing, so whatever changes below comes from its merely being in flight.
    shoot(0, to_fixed(1500), to_fixed(1500)); // far from everything
    for (int slot = 0; slot < 3; ++slot)
        test_ship_shots(slot, view);
    EXPECT_EQ(hunter.track, -1);
    EXPECT_EQ(humanoids[3].state, HUMAN_RUNNING);
    EXPECT_EQ(climber.track, -1);
    // Only track is cleared. The climber still holds humanoid 5 through seized, and clearing that
    // too would leave the humanoid seized with no holder.
    EXPECT_EQ(climber.seized, 5);
    EXPECT_EQ(humanoids[5].state, HUMAN_SEIZED); // still carried
    EXPECT_EQ(humanoids[6].state, HUMAN_DEAD);   // stays dead
    // Scaring landers does not use up the shot.
    EXPECT_EQ(ship_shots[0].life, SHIP_SHOT_LIFE);
}

// --- a held humanoid outlives its lander ---------------------------------------------

enum Cause { CAUSE_SHOT, CAUSE_RAM, CAUSE_BLAST };

// One way and one moment to destroy a lander that holds a humanoid. The state is asserted before
// the lander is destroyed, so a change in climbing time shows up as a setup failure and not as a
// wrong release.
struct ReleaseCase {
    const char *name;
    Cause cause;
    int climb_frames; // climbing frames after the grab; 17 reaches ABDUCTING
    int state;        // the lander's state when it is destroyed
    int points;       // with weapon 0
};

// GoogleTest prints a parameter through this operator; without it a failure would show the struct
// as raw bytes.
std::ostream &operator<<(std::ostream &os, const ReleaseCase &c) {
    return os << c.name;
}

// Takes a lander through a real grab and climb with the game's own steps, so the links between
// lander and humanoid are those the game makes and not ones set by hand.
class ReleaseTest : public CombatTest, public testing::WithParamInterface<ReleaseCase> {
  protected:
    // Humanoids in HUMAN_SEIZED that no climbing or carrying lander holds.
    static int seized_without_holder() {
        int orphans = 0;
        for (int i = 0; i < NUM_HUMANOIDS; ++i) {
            if (humanoids[i].state != HUMAN_SEIZED) continue;
            int holders = 0;
            for (const Alien &a : aliens)
                holders += (a.state == ASCENDING || a.state == ABDUCTING) && a.seized == i;
            // Anything but exactly one holder counts, so a humanoid claimed by two landers is
            // reported as well as one held by none.
            orphans += holders != 1;
        }
        return orphans;
    }
};

// Whatever destroys a lander between its grab and the portal, the humanoid it
// holds falls from where the lander was; it is never left seized by a wreck.
TEST_P(ReleaseTest, HeldHumanoidFallsWhenItsLanderIsDestroyed) {
    const ReleaseCase c = GetParam();
    Alien &h = human(3, 700, 700, HUMAN_RUNNING);
    Alien &a = put(5, DESCENDING, 700, 701);
    a.track = 3;
    a.radius = to_fixed(100);
    // With one frame of descent left, a single descending_step makes the grab and switches the
    // lander to ASCENDING.
    a.altitude = 1; // the last frame of its descent
    descending_step(5, view);
    ASSERT_EQ(h.state, HUMAN_SEIZED);
    // Zero frames leave the lander at the moment of the grab, 16 is the last climbing frame, and
    // the 17th turns it into a carrier.
    for (int i = 0; i < c.climb_frames; ++i)
        ascending_step(5, view);
    ASSERT_EQ(a.state, c.state);
    ASSERT_EQ(a.seized, 3);
    // Saved before the lander is destroyed, because the climb has moved it and the humanoid must
    // fall from this spot.
    const Fixed x = a.x, y = a.y;
    switch (c.cause) {
    case CAUSE_SHOT:
        shoot(0, x + to_fixed(4), y + to_fixed(3)); // the lander's box, not the humanoid's
        EXPECT_TRUE(test_ship_shots(5, view));
        break;
    case CAUSE_RAM:
        // The ship's box starts 7 pixels right of ship.x, here at x + 3, and the lander's box ends
        // at x + 10, so the two overlap.
        ship.x = x - to_fixed(4);
        ship.y = y - to_fixed(4);
        test_ship_collision(5, view);
        EXPECT_EQ(ship.state, SHIP_HIT);
        break;
    case CAUSE_BLAST:
        // The blast takes whole pixels, so the fixed-point position is shifted down by 16 bits
        // first. A lander at x 700 gives 600, which puts it 100 pixels inside the area.
        detonate_blast((x >> 16) - 100, (y >> 16) - 100);
        break;
    }
    EXPECT_EQ(a.state, EXPLODING);
    EXPECT_EQ(a.seized, -1);
    EXPECT_EQ(h.state, HUMAN_FALLING);
    EXPECT_EQ(h.x, x);
    EXPECT_EQ(h.y, y);
    EXPECT_EQ(h.altitude, HUMAN_FALL_FRAMES);
    // Checks the whole table, since a humanoid still marked seized after its lander blew up could
    // neither fall nor be hunted again.
    EXPECT_EQ(seized_without_holder(), 0);
    EXPECT_EQ(score, c.points);
    // Back in play: counted while it falls, and on the radar and huntable once it lands.
    testing::internal::CaptureStdout();
    // One update more than HUMAN_FALL_FRAMES, because the landing comes on the update after the
    // last falling one. The return value of 1 shows that the falling humanoid is counted all
    // along.
    for (int i = 0; i <= HUMAN_FALL_FRAMES; ++i)
        EXPECT_EQ(update_humanoids(page, 0, 0), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(h.state, HUMAN_RUNNING);
}

// Three causes, each at the grab, on the last climbing frame and on the first carrying frame. The
// blast pays 1000 where a shot or a ram pays 500.
INSTANTIATE_TEST_SUITE_P(
    Causes, ReleaseTest,
    testing::Values(ReleaseCase{"shot_at_the_grab", CAUSE_SHOT, 0, ASCENDING, 500},
                    ReleaseCase{"shot_while_climbing", CAUSE_SHOT, 16, ASCENDING, 500},
                    ReleaseCase{"shot_while_carrying", CAUSE_SHOT, 17, ABDUCTING, 500},
                    ReleaseCase{"ram_at_the_grab", CAUSE_RAM, 0, ASCENDING, 500},
                    ReleaseCase{"ram_while_climbing", CAUSE_RAM, 16, ASCENDING, 500},
                    ReleaseCase{"ram_while_carrying", CAUSE_RAM, 17, ABDUCTING, 500},
                    ReleaseCase{"blast_at_the_grab", CAUSE_BLAST, 0, ASCENDING, 1000},
                    ReleaseCase{"blast_while_climbing", CAUSE_BLAST, 16, ASCENDING, 1000},
                    ReleaseCase{"blast_while_carrying", CAUSE_BLAST, 17, ABDUCTING, 1000}),
    [](const auto &info) { return std::string(info.param.name); });

// --- bad humanoid indices ----------------------------------------------------------

enum BadIndexPlace {
    AT_SHOTS_SEIZED, // a carrier's humanoid under three live shots
    AT_SHOTS_TRACK,  // a hunter's target under three live shots
    AT_RAM,          // a climbing lander touching the ship
    AT_BLAST,        // a carrier caught by the Organic Blast
    AT_PORTAL,       // a carrier's own step toward its portal
    AT_DESCENT,      // a descending lander's target
    AT_WHOLE_FRAME,  // two frames of landers() with a climber under three live shots
};

// Pairs a place that reads a humanoid index with the function name its fault line must carry.
struct BadIndexCase {
    const char *name;
    BadIndexPlace place;
    const char *operation; // in the fault line
};

std::ostream &operator<<(std::ostream &os, const BadIndexCase &c) {
    return os << c.name;
}

// Each parameter is a place and a bad index, so every place is tried with every index.
class BadIndexTest : public CombatTest,
                     public testing::WithParamInterface<std::tuple<BadIndexCase, int>> {
  protected:
    static int fault_lines(const std::string &err) {
        int n = 0;
        // Each search resumes one character after the last match, so repeated reports are counted
        // rather than just detected.
        for (size_t at = err.find("alien - "); at != std::string::npos;
             at = err.find("alien - ", at + 1))
            ++n;
        return n;
    }
};

// A bad index is reported once, where it is found, and cleared; it never
// reaches the humanoid table.
TEST_P(BadIndexTest, ReportedOnceAndCleared) {
    const auto [c, bad] = GetParam();
    // Every humanoid gets a distinct x and a live state, so a stray write to the table shows up
    // against the copy taken next.
    for (int i = 0; i < NUM_HUMANOIDS; ++i)
        human(i, 100 + 10 * i, 100, HUMAN_WALKING);
    Alien before[NUM_HUMANOIDS];
    std::memcpy(before, humanoids, sizeof(humanoids));
    // Hunting and descending landers refer to their humanoid through track, the others through
    // seized; this picks which field receives the bad index.
    const bool tracks = c.place == AT_SHOTS_TRACK || c.place == AT_DESCENT;
    Alien &a = put(0, ABDUCTING, 500, 500);
    a.altitude = 17;
    a.radius = to_fixed(100);
    // A reference into the alien slot, so the later check for -1 reads the field the game cleared
    // and not a copy of it.
    int &index = tracks ? a.track : a.seized;
    index = bad;
    // Three live shots give a check made once per shot three chances to report, while exactly one
    // fault line is allowed.
    for (int i = 0; i < 3; ++i)
        shoot(i, to_fixed(1500 + 10 * i), to_fixed(1500)); // far from everything
    testing::internal::CaptureStderr();
    switch (c.place) {
    case AT_SHOTS_SEIZED:
        test_ship_shots(0, view);
        break;
    case AT_SHOTS_TRACK:
        a.state = SEARCHING;
        test_ship_shots(0, view);
        break;
    case AT_RAM:
        a.state = ASCENDING;
        ship.x = a.x;
        ship.y = a.y;
        test_ship_collision(0, view);
        EXPECT_EQ(a.state, EXPLODING);
        EXPECT_EQ(score, 250); // an empty lander's ram
        break;
    case AT_BLAST:
        // The lander at (500, 500) lies 100 pixels inside a blast placed at (400, 400).
        detonate_blast(400, 400);
        EXPECT_EQ(a.state, EXPLODING);
        EXPECT_EQ(score, 500); // the lander alone: nothing was dropped
        break;
    case AT_PORTAL:
        abducting_step(0, view);
        break;
    case AT_DESCENT:
        a.state = DESCENDING;
        descending_step(0, view);
        EXPECT_EQ(a.state, ASCENDING);
        break;
    case AT_WHOLE_FRAME:
        a.state = ASCENDING; // still climbing in both frames
        a.altitude = 5;
        waves_done = current_spec().extra_waves;
        // The first frame reports the index and clears it, so the second must stay silent.
        landers(page, 0, 0);
        landers(page, 0, 0);
        break;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fault_lines(err), 1) << err;
    EXPECT_NE(err.find(std::string("alien - ") + c.operation + "(), Line "), std::string::npos)
        << err;
    EXPECT_EQ(index, -1);
    // A byte-by-byte comparison of the whole table: no humanoid may change on account of a bad
    // index.
    EXPECT_EQ(std::memcmp(before, humanoids, sizeof(humanoids)), 0);
}

const BadIndexCase BAD_INDEX_CASES[] = {
    {"shots_seized", AT_SHOTS_SEIZED, "landers"},
    {"shots_track", AT_SHOTS_TRACK, "landers"},
    {"ram", AT_RAM, "landers"},
    {"blast", AT_BLAST, "detonate_blast"},
    {"portal", AT_PORTAL, "landers"},
    {"descent", AT_DESCENT, "landers"},
    {"whole_frame", AT_WHOLE_FRAME, "landers"},
};

// The values are below the table, the first index past its end, and far beyond it. -1 is left out
// because it means no humanoid and is not a fault.
INSTANTIATE_TEST_SUITE_P(Places, BadIndexTest,
                         testing::Combine(testing::ValuesIn(BAD_INDEX_CASES),
                                          testing::Values(-5, NUM_HUMANOIDS, 1000)),
                         [](const auto &info) {
                             const int bad = std::get<1>(info.param);
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so -5 is written as minus5.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    (bad < 0 ? "minus" + std::to_string(-bad)
                                             : std::to_string(bad));
                         });

// --- damage ---------------------------------------------------------------------

class DamageTest : public CombatTest, public testing::WithParamInterface<int> {};

// Each hit that does not destroy costs two lives: life L takes L / 2 + 1 hits.
TEST_P(DamageTest, LifeLTakesHalfLPlusOneHits) {
    const int life = GetParam();
    Alien &a = put(7, BIT, 300, 300, life);
    int hits = 0;
    // The limit of 1000 keeps the loop from running for ever if hits stop doing damage.
    while (a.state == BIT && hits < 1000) {
        shoot(hits % MAX_SHIP_SHOTS, to_fixed(304), to_fixed(304));
        test_ship_shots(7, view);
        ++hits;
    }
    // Life 3 drops to 1 and the second hit destroys it; life 2 drops to 0, survives, and also
    // needs a second. Life 40 takes 21 hits.
    EXPECT_EQ(hits, life / 2 + 1);
    EXPECT_EQ(a.state, EXPLODING);
    // Surviving and fatal hits on a bit both pay 125, so life 40 yields 21 * 125 = 2625.
    EXPECT_EQ(score, (hits - 1) * 125 + 125);
}

// Lander, 2, 3, a bit on row 1, the boss on rows 4 and 20.
INSTANTIATE_TEST_SUITE_P(Lives, DamageTest, testing::Values(1, 2, 3, 40, 48, 240));

TEST_F(CombatTest, SurvivingAlienIsKnockedAlongTheShotAndResetsTheBaiterTimer) {
    Alien &a = put(2, BOSS, 300, 300, 10);
    baiter_timer = 5;
    shoot(0, to_fixed(304), to_fixed(304), to_fixed(6), -to_fixed(2));
    EXPECT_FALSE(test_ship_shots(2, view));
    EXPECT_EQ(a.life, 8);
    // The alien moves by half the shot's speed: (6, -2) shifts it by (3, -1), from (300, 300) to
    // (303, 299).
    EXPECT_EQ(a.x, to_fixed(303));
    EXPECT_EQ(a.y, to_fixed(299));
    EXPECT_EQ(baiter_timer, BAITER_TIMER_START);
    EXPECT_EQ(score, 125);
}

TEST_F(CombatTest, YoungPodletSurvivesAHit) {
    // Life 20 is what a podlet has when it leaves its pod.
    Alien &a = put(0, PODLET, 300, 300, 20);
    shoot(0, to_fixed(304), to_fixed(304));
    test_ship_shots(0, view);
    EXPECT_EQ(a.state, PODLET);
    EXPECT_EQ(a.life, 18);
}

// --- points -------------------------------------------------------------------

enum Setup { BY_SHOT, BY_SHOT_CARRIER, BY_SHOT_HUMANOID, BY_RAM, BY_RAM_CARRIER };

// One award: how the alien is hit, its state and life beforehand, and the points for a burst of
// one shot.
struct PointsCase {
    const char *name;
    Setup how;
    int state;
    int life;
    int points; // before the weapon's division
};

const PointsCase POINTS_CASES[] = {
    {"hit_survived", BY_SHOT, BIT, 5, 125},
    {"carrier_shot", BY_SHOT_CARRIER, ABDUCTING, 1, 500},
    {"mutant", BY_SHOT, MUTATED, 1, 125},
    {"bit", BY_SHOT, BIT, 1, 125},
    {"baiter", BY_SHOT, BAITER, 1, 62},
    {"pod", BY_SHOT, POD, 1, 125},
    {"boss", BY_SHOT, BOSS, 1, 4000},
    {"searching", BY_SHOT, SEARCHING, 1, 250},
    {"descending", BY_SHOT, DESCENDING, 1, 250},
    {"ascending", BY_SHOT, ASCENDING, 1, 250},
    {"podlet", BY_SHOT, PODLET, 1, 250},
    {"humanoid_shot", BY_SHOT_HUMANOID, ABDUCTING, 1, 0},
    {"ram_pod", BY_RAM, POD, 1, 500},
    {"ram_carrier", BY_RAM_CARRIER, ABDUCTING, 1, 500},
    {"ram_mutant", BY_RAM, MUTATED, 1, 250},
    {"ram_bit", BY_RAM, BIT, 40, 250},
};

std::ostream &operator<<(std::ostream &os, const PointsCase &c) {
    return os << c.name;
}

class PointsTest : public CombatTest,
                   public testing::WithParamInterface<std::tuple<PointsCase, int>> {};

// Weapon w divides by w + 1 and drops the remainder: 125 becomes 62 for w = 1 and 41 for w = 2.
TEST_P(PointsTest, EveryAwardIsDividedByTheShotsPerBurst) {
    const auto [c, w] = GetParam();
    weapon = w;
    testing::internal::CaptureStdout(); // pods print their podlets
    switch (c.how) {
    case BY_SHOT:
        put(0, c.state, 300, 300, c.life);
        shoot(0, to_fixed(304), to_fixed(304));
        test_ship_shots(0, view);
        break;
    case BY_SHOT_CARRIER:
        carrier();
        shoot(0, to_fixed(304), to_fixed(303));
        test_ship_shots(0, view);
        break;
    case BY_SHOT_HUMANOID:
        carrier();
        shoot(0, to_fixed(306), to_fixed(314));
        test_ship_shots(0, view);
        break;
    case BY_RAM:
        put(0, c.state, 1005, 1005, c.life);
        test_ship_collision(0, view);
        EXPECT_EQ(ship.state, SHIP_HIT);
        break;
    case BY_RAM_CARRIER: {
        Alien &a = carrier();
        // The carrier is built at (300, 300) and then moved onto the ship, which stands at (1000,
        // 1000).
        a.x = to_fixed(1005);
        a.y = to_fixed(1005);
        test_ship_collision(0, view);
        EXPECT_EQ(humanoids[0].state, HUMAN_FALLING);
        EXPECT_EQ(a.state, EXPLODING);
        break;
    }
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(score, c.points / (w + 1));
}

INSTANTIATE_TEST_SUITE_P(Awards, PointsTest,
                         testing::Combine(testing::ValuesIn(POINTS_CASES),
                                          testing::Values(WEAPON_SINGLE, WEAPON_DOUBLE,
                                                          WEAPON_TRIPLE)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_weapon" +
                                    std::to_string(std::get<1>(info.param));
                         });

// --- shots and the ship against a destroyed alien --------------------------------

TEST_F(CombatTest, WreckIsNotHitTwiceNorRammedInItsLastFrame) {
    Alien &a = put(0, SEARCHING, 300, 300);
    a.timer = 100;
    // The ship's box starts at 304 and the lander's ends at 310, so a lander still alive would be
    // rammed in this frame.
    ship.x = to_fixed(297); // the ship's box touches the lander's
    ship.y = to_fixed(297);
    // Both shots overlap the lander but fly in different directions, so the debris steps tell
    // which of them destroyed it.
    shoot(0, to_fixed(304), to_fixed(304), to_fixed(3), 0);
    shoot(1, to_fixed(305), to_fixed(305), 0, to_fixed(3));
    waves_done = current_spec().extra_waves;
    // One call runs the shot test and the collision test for the slot in sequence; the second shot
    // and the ship must both see the wreck and pass it by.
    landers(page, 0, 0);
    EXPECT_EQ(a.state, EXPLODING);
    EXPECT_EQ(a.phase, 0);
    EXPECT_EQ(a.debris_step[DEBRIS_POS_X], 3); // from the first shot
    EXPECT_EQ(score, 250);
    EXPECT_EQ(ship_shots[0].life, 0);
    EXPECT_EQ(ship_shots[1].life, SHIP_SHOT_LIFE);
    EXPECT_EQ(ship.state, SHIP_FLYING);
}

// --- ramming ---------------------------------------------------------------------

TEST_F(CombatTest, RammingPodBurstsIntoPodletsAndExplodesAlongTheShipsFlight) {
    Alien &a = put(0, POD, 1005, 1005);
    ship.xspeed = to_fixed(2);
    ship.yspeed = -to_fixed(1);
    ship.x |= 1; // odd x: the hit jolts the ship
    testing::internal::CaptureStdout();
    test_ship_collision(0, view);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Created  6 podlets\n");
    EXPECT_EQ(count_state(PODLET), 6);
    EXPECT_EQ(a.state, EXPLODING);
    // After a ram the debris follows the ship's speed of (2, -1), as it follows the shot's speed
    // after a hit.
    EXPECT_EQ(a.debris_step[DEBRIS_POS_X], 2);
    EXPECT_EQ(a.debris_step[DEBRIS_NEG_X], -2);
    EXPECT_EQ(a.debris_step[DEBRIS_POS_Y], -1);
    EXPECT_EQ(a.debris_step[DEBRIS_NEG_Y], 1);
    EXPECT_EQ(ship.state, SHIP_HIT);
    EXPECT_EQ(ship.explode_frame, 0);
    EXPECT_EQ(ship.turn_rate, ship.max_turn_rate);
}

TEST_F(CombatTest, BitSurvivesRammingWithOneLifeLess) {
    Alien &a = put(0, BIT, 1005, 1005, 40);
    test_ship_collision(0, view);
    EXPECT_EQ(a.state, BIT);
    // A ram costs a bit one life where a shot costs two, yet the ship is hit all the same.
    EXPECT_EQ(a.life, 39);
    EXPECT_EQ(ship.state, SHIP_HIT);
}

TEST_F(CombatTest, NoCollisionUnlessTheShipFlies) {
    Alien &a = put(0, MUTATED, 1005, 1005);
    ship.state = SHIP_HYPERSPACE;
    test_ship_collision(0, view);
    EXPECT_EQ(a.state, MUTATED);
    EXPECT_EQ(score, 0);
}

TEST_F(CombatTest, CollisionBoxEdgesTouchingCount) {
    // The lander's box ends at x + 10; the ship's box starts at ship x + 7.
    Alien &a = put(0, SEARCHING, 1000 - 3, 1000);
    test_ship_collision(0, view);
    EXPECT_EQ(a.state, EXPLODING);
    // Subtracts one raw fixed-point unit, 1/65536 of a pixel. The lander's box now ends just short
    // of 1007, where the ship's box starts, so they no longer touch.
    put(1, SEARCHING, 1000 - 3, 1000).x -= 1;
    // The first ram left the ship hit, and a ship that is not flying collides with nothing.
    ship.state = SHIP_FLYING;
    test_ship_collision(1, view);
    EXPECT_EQ(aliens[1].state, SEARCHING);
}

// --- pods ---------------------------------------------------------------------------

TEST_F(CombatTest, ShotPodReleasesSixPodlets) {
    current_level = 1;
    put(0, POD, 300, 300);
    shoot(0, to_fixed(304), to_fixed(304));
    testing::internal::CaptureStdout();
    test_ship_shots(0, view);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Created  6 podlets\n");
    // The pod sits in slot 0, so its podlets fill the next free slots, 1 to 6.
    for (int slot = 1; slot <= 6; ++slot) {
        const Alien &p = aliens[slot];
        EXPECT_EQ(p.state, PODLET);
        EXPECT_EQ(p.x, to_fixed(300));
        EXPECT_EQ(p.life, 20);
        EXPECT_EQ(p.timer, 8 * 90);
        EXPECT_EQ(p.timer_reload, 8 * 90);
        // The limit is 255 in 16.16 fixed point, 255 * 65536.
        EXPECT_LT(p.angle, 16711680);
        EXPECT_EQ(p.box_x, to_fixed(4));
        EXPECT_EQ(p.box_w, to_fixed(8));
    }
    // The next slot is still free, so no seventh podlet was made.
    EXPECT_EQ(aliens[7].state, INACTIVE);
}

// --- firing -----------------------------------------------------------------------

struct GateCase {
    int gate;
    int slot;
    int space;
    bool fires;
};

std::ostream &operator<<(std::ostream &os, const GateCase &c) {
    return os << "gate " << c.gate << ", slot " << c.slot << ", in space " << c.space;
}

class FireGateTest : public CombatTest, public testing::WithParamInterface<GateCase> {};

// The slot must be greater than the gate: with gate 5, slot 5 holds fire and slot 6 shoots. In
// space the gate is ignored, so slot 0 fires even with gate 0.
TEST_P(FireGateTest, OnlySlotsAboveTheGateFireUnlessInSpace) {
    const GateCase c = GetParam();
    put(c.slot, SEARCHING, 500, 500);
    ship.x = to_fixed(540);
    ship.y = to_fixed(530);
    fire_gate = c.gate;
    in_space = c.space;
    fire_step(c.slot, view);
    EXPECT_EQ(alien_shots[c.slot].life > 0, c.fires);
}

INSTANTIATE_TEST_SUITE_P(Gate, FireGateTest,
                         testing::Values(GateCase{5, 5, 0, false}, GateCase{5, 6, 0, true},
                                         GateCase{0, 0, 0, false}, GateCase{0, 0, 1, true},
                                         GateCase{79, 79, 0, false}, GateCase{78, 79, 0, true}));

TEST_F(CombatTest, ShotFliesTowardTheShipWithOneJitterForBothAxes) {
    put(9, SEARCHING, 500, 500);
    ship.x = to_fixed(470); // left of the alien
    ship.y = to_fixed(530); // below it
    fire_step(9, view);
    const Shot &s = alien_shots[9];
    ASSERT_GT(s.life, 0);
    EXPECT_EQ(s.life, current_spec().shot_life);
    // The speed on y is a random r from -1.5 to 1.4 plus 1.8 toward the ship, so 0.3 to 3.2, with
    // one raw unit allowed for rounding.
    EXPECT_GE(s.yspeed, ftofix(-1.5 + 1.8) - 1);
    EXPECT_LE(s.yspeed, ftofix(1.4 + 1.8) + 1);
    // With the ship to the left, x gets r - 1.8 and y gets r + 1.8. Their difference is 3.6
    // whatever r is, which would fail if each axis drew its own r.
    EXPECT_NEAR(s.yspeed - s.xspeed, ftofix(3.6), 2); // the same r on both axes
    // The shot has already moved one step when fire_step returns, so it starts at the alien's
    // position plus its speed.
    EXPECT_EQ(s.x, to_fixed(500) + s.xspeed);
    EXPECT_EQ(s.y, to_fixed(500) + s.yspeed);
    EXPECT_TRUE(s.kind == ALIENSHOT_STRAIGHT || s.kind == ALIENSHOT_SPLITTING);
}

TEST_F(CombatTest, AlienLevelWithTheShipKeepsTheSlotsOldSpeedOnThatAxis) {
    put(9, MUTATED, 500, 500);
    ship.x = to_fixed(530);
    ship.y = to_fixed(500);
    // A marker left in the slot. With no difference in y there is no direction to aim in, so this
    // speed is kept.
    alien_shots[9].yspeed = 777;
    fire_step(9, view);
    EXPECT_GT(alien_shots[9].life, 0);
    EXPECT_EQ(alien_shots[9].yspeed, 777);
}

// Each case breaks one condition for firing and leaves the others met, so a shot points to the
// check that failed.
struct NoFireCase {
    const char *name;
    int state;
    int ship_state;
    int dx, dy; // alien minus ship, pixels
    int busy_life;
};

std::ostream &operator<<(std::ostream &os, const NoFireCase &c) {
    return os << c.name;
}

class NoFireTest : public CombatTest, public testing::WithParamInterface<NoFireCase> {};

TEST_P(NoFireTest, EveryConditionMustHold) {
    const NoFireCase c = GetParam();
    Alien &a = put(40, c.state, 0, 0);
    // Placed relative to the ship, so the offsets in the table are the distances that fire_step
    // measures.
    a.x = ship.x + to_fixed(c.dx);
    a.y = ship.y + to_fixed(c.dy);
    ship.state = c.ship_state;
    alien_shots[40].life = c.busy_life;
    fire_gate = 0;
    fire_step(40, view);
    // An idle slot must stay at 0 and a busy one at its 5, so this also catches a live shot being
    // replaced.
    EXPECT_EQ(alien_shots[40].life, c.busy_life);
}

// The range is exclusive: an offset of exactly 80 pixels on either axis already holds fire.
INSTANTIATE_TEST_SUITE_P(
    Conditions, NoFireTest,
    testing::Values(NoFireCase{"warping", WARPING, SHIP_FLYING, 20, 20, 0},
                    NoFireCase{"exploding", EXPLODING, SHIP_FLYING, 20, 20, 0},
                    NoFireCase{"ship_hit", SEARCHING, SHIP_HIT, 20, 20, 0},
                    NoFireCase{"slot_busy", SEARCHING, SHIP_FLYING, 20, 20, 5},
                    NoFireCase{"x_at_range", SEARCHING, SHIP_FLYING, 80, 0, 0},
                    NoFireCase{"y_at_range", SEARCHING, SHIP_FLYING, 0, -80, 0},
                    NoFireCase{"on_the_ship", SEARCHING, SHIP_FLYING, 0, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CombatTest, AlienOutsideTheWorldMarginHoldsFire) {
    ship.x = to_fixed(10);
    ship.y = to_fixed(500);
    // At 26 and 25 pixels from the ship both aliens are in range, so only the world margin
    // separates them: -16 is outside, -15 inside.
    put(3, SEARCHING, -16, 500);
    put(4, SEARCHING, -15, 500);
    fire_step(3, view);
    fire_step(4, view);
    EXPECT_EQ(alien_shots[3].life, 0);
    EXPECT_GT(alien_shots[4].life, 0);
}

TEST_F(CombatTest, AlienOnePixelFromTheShipStillFires) {
    put(3, SEARCHING, 1001, 1001);
    fire_step(3, view);
    EXPECT_GT(alien_shots[3].life, 0);
}

TEST_F(CombatTest, KindOfShotDependsOnTheFiringAlien) {
    put(1, BAITER, 1020, 1020);
    put(2, BOSS, 1030, 1030);
    put(3, SEARCHING, 1040, 1040);
    current_level = -3; // no boost from the boss
    live_aliens = 2;    // few aliens left: every shot splits
    fire_step(1, view);
    fire_step(2, view);
    fire_step(3, view);
    EXPECT_EQ(alien_shots[1].kind, ALIENSHOT_HOMING);
    // Firing its homing shot also makes the baiter pause.
    EXPECT_EQ(aliens[1].pause, 45);
    EXPECT_EQ(alien_shots[2].kind, ALIENSHOT_SPLITTING);
    EXPECT_EQ(alien_shots[3].kind, ALIENSHOT_SPLITTING);
}

TEST_F(CombatTest, BossBoostOpensTheGateForEveryLaterSlot) {
    // The boss can boost without shooting, so being out of range does not prevent it.
    put(2, BOSS, 1500, 1500); // out of range itself
    put(3, SEARCHING, 1020, 1020);
    put(79, SEARCHING, 1030, 980);
    // This alien is in range but is stepped before the boss, while the gate of 1000 still shuts
    // out all slots. The boost does not reach back to it.
    put(1, SEARCHING, 1010, 1010);
    fire_gate = 1000;
    current_level = 27; // rand() % 30 < 30: the boost always comes
    fire_step(1, view);
    fire_step(2, view);
    EXPECT_EQ(fire_gate, 0);
    fire_step(3, view);
    fire_step(79, view);
    EXPECT_EQ(alien_shots[1].life, 0);
    EXPECT_GT(alien_shots[3].life, 0);
    EXPECT_GT(alien_shots[79].life, 0);
}

TEST_F(CombatTest, BossWithoutTheBoostLeavesTheGate) {
    put(2, BOSS, 1500, 1500);
    fire_gate = 1000;
    // The boost needs rand() % 30 to be below the level plus 3, so level -3 rules it out and level
    // 27 guarantees it.
    current_level = -3; // rand() % 30 < 0 never holds
    fire_step(2, view);
    EXPECT_EQ(fire_gate, 1000);
}

// --- explosion and the end of a slot ------------------------------------------------

TEST_F(CombatTest, DebrisSpreadsAlongItsStepsForTwentyOneFrames) {
    Alien &a = put(0, EXPLODING, 100, 100);
    // Each piece lies at phase times its step from the centre: 5 * 3 = 15 gives x 115 and 85, and
    // 5 * 1 = 5 gives y 105 and 95.
    a.phase = 5;
    a.debris_step[DEBRIS_POS_X] = 3;
    a.debris_step[DEBRIS_NEG_X] = -3;
    a.debris_step[DEBRIS_POS_Y] = 1;
    a.debris_step[DEBRIS_NEG_Y] = -1;
    exploding_step(0, view);
    const int green = makecol(128, 255, 128);
    // Four pieces fly along the axes and four along the diagonals, all built from the same four
    // steps.
    const int points[8][2] = {{115, 100}, {85, 100}, {100, 105}, {100, 95},
                              {115, 105}, {85, 105}, {115, 95},  {85, 95}};
    for (const auto &p : points) {
        EXPECT_EQ(getpixel(page, p[0], p[1]), green) << p[0] << "," << p[1];
        // The pixel one right and one down is lit as well, so a piece is larger than a single
        // pixel.
        EXPECT_EQ(getpixel(page, p[0] + 1, p[1] + 1), green) << p[0] << "," << p[1];
    }
    EXPECT_EQ(a.phase, 6);
    a.phase = 0;
    int frames = 0;
    while (a.state == EXPLODING && frames < 100) {
        exploding_step(0, view);
        ++frames;
    }
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(a.state, DEAD);
    // The warp is given a state and size that are not idle, so the reset by dead_step can be seen.
    // A reused slot must not inherit an open warp.
    warps[0].state = WARP_OPEN;
    warps[0].size = 99;
    dead_step(0, view);
    EXPECT_EQ(a.state, INACTIVE);
    EXPECT_EQ(warps[0].state, WARP_IDLE);
    EXPECT_EQ(warps[0].size, 0);
}

} // namespace

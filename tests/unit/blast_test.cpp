// The Organic Blast: static, the detonation on the tenth frame, what it
// destroys and what it spares.
#include "alien_fixture.h"

#include <ostream>

#include "player/blast.h"

namespace {

// Checks the blast at two levels. run_blast is called once per frame and counts blast_counter
// down, showing static until the detonation, while detonate_blast applies the effect at once for a
// given camera position. Tests place aliens with put, then read their states, the score and
// smart_bombs. The detonation works on alien positions relative to the camera.
class BlastTest : public AlienFixture {};

TEST_F(BlastTest, DetonatesOnTheTenthFrameOfStatic) {
    put(0, SEARCHING, 100, 100);
    // Nine frames bring the counter to 11; the tenth brings it to 10, the value at which the blast
    // goes off.
    blast_counter = 20;
    for (int frame = 1; frame <= 9; ++frame) {
        run_blast(page, 0, 0);
        ASSERT_EQ(aliens[0].state, SEARCHING) << frame;
    }
    EXPECT_GT(lit_pixels(), 0);
    run_blast(page, 0, 0);
    EXPECT_EQ(blast_counter, 10);
    EXPECT_EQ(aliens[0].state, EXPLODING);
    EXPECT_EQ(smart_bombs, 2);
    for (int frame = 0; frame < 10; ++frame)
        run_blast(page, 0, 0);
    EXPECT_EQ(blast_counter, 0);
    // The ten frames after the detonation must not use up another bomb.
    EXPECT_EQ(smart_bombs, 2);
}

struct BlastScoreCase {
    int weapon;
    int points;
};

std::ostream &operator<<(std::ostream &os, const BlastScoreCase &c) {
    return os << "weapon " << c.weapon;
}

class BlastScoreTest : public BlastTest, public testing::WithParamInterface<BlastScoreCase> {};

// Three landers, one carrying a humanoid: four awards of 500, each divided.
TEST_P(BlastScoreTest, ThreeLandersAndADroppedHumanoid) {
    weapon = GetParam().weapon;
    put(0, SEARCHING, 50, 50).xspeed = to_fixed(1);
    put(1, DESCENDING, 150, 50);
    Alien &c = put(2, ABDUCTING, 250, 150);
    // The link has two sides, the carrier's index and the humanoid's HUMAN_SEIZED state; the
    // detonation has to undo both.
    c.seized = 4;
    human(4, 0, 0, HUMAN_SEIZED);
    for (Shot &s : alien_shots)
        s.life = 10;
    detonate_blast(0, 0);
    EXPECT_EQ(score, GetParam().points);
    EXPECT_EQ(count_state(EXPLODING), 3);
    EXPECT_EQ(humanoids[4].state, HUMAN_FALLING);
    // The humanoid was set up at 0, so a match shows that it starts falling from its carrier's
    // place.
    EXPECT_EQ(humanoids[4].x, c.x);
    EXPECT_EQ(humanoids[4].altitude, 36);
    EXPECT_EQ(c.seized, -1);
    // The steps mirror each other although this lander was moving right, so its speed is not added
    // to the debris.
    EXPECT_EQ(aliens[0].debris_step[DEBRIS_POS_X], 2);
    EXPECT_EQ(aliens[0].debris_step[DEBRIS_NEG_X], -2);
    EXPECT_EQ(aliens[0].phase, 0);
    for (const Shot &s : alien_shots)
        EXPECT_EQ(s.life, 0);
    EXPECT_EQ(smart_bombs, 2);
}

// Each award is divided by weapon + 1 and rounded down before adding: 500 / 3 = 166, and 4 * 166 =
// 664, not 2000 / 3 = 666.
INSTANTIATE_TEST_SUITE_P(Weapons, BlastScoreTest,
                         testing::Values(BlastScoreCase{0, 2000}, BlastScoreCase{1, 1000},
                                         BlastScoreCase{2, 664}));

TEST_F(BlastTest, OnePodSurvivesTwoPodsExplode) {
    put(0, POD, 100, 100);
    detonate_blast(0, 0);
    EXPECT_EQ(aliens[0].state, POD);
    put(5, POD, 200, 200);
    detonate_blast(0, 0);
    EXPECT_EQ(aliens[0].state, EXPLODING);
    EXPECT_EQ(aliens[5].state, EXPLODING);
    EXPECT_EQ(aliens[5].debris_step[DEBRIS_NEG_Y], -1);
    // Two pods at 4000 each.
    EXPECT_EQ(score, 8000);
    EXPECT_EQ(count_state(PODLET), 0);
}

TEST_F(BlastTest, SparesOffScreenAndUntouchableKinds) {
    put(0, SEARCHING, 100, 240); // just below the screen
    put(1, SPOTTED, 100, 100);
    put(2, AGGRESSIVE, 100, 100);
    put(3, BIT, 100, 100);
    put(4, BOSS, 100, 100);
    put(5, WARPING, 100, 100);
    // Together with the baiter at 0, 0 this checks both extreme corners of the 320 by 240 view.
    put(6, MUTATED, 319, 239); // the last pixel on screen
    put(7, BAITER, 0, 0);
    put(8, PODLET, 10, 10);
    detonate_blast(0, 0);
    EXPECT_EQ(aliens[0].state, SEARCHING);
    EXPECT_EQ(aliens[1].state, SPOTTED);
    EXPECT_EQ(aliens[2].state, AGGRESSIVE);
    EXPECT_EQ(aliens[3].state, BIT);
    EXPECT_EQ(aliens[4].state, BOSS);
    EXPECT_EQ(aliens[5].state, WARPING);
    EXPECT_EQ(aliens[6].state, EXPLODING);
    EXPECT_EQ(aliens[7].state, EXPLODING);
    EXPECT_EQ(aliens[8].state, EXPLODING);
}

TEST_F(BlastTest, CameraDecidesWhatIsOnScreen) {
    put(0, MUTATED, 900, 700);
    // Relative to this camera the mutant is at 100, 100; with the camera at 0, 0 it would be off
    // screen.
    detonate_blast(800, 600);
    EXPECT_EQ(aliens[0].state, EXPLODING);
}

TEST_F(BlastTest, BadSeizedIndexIsReportedNotUsed) {
    Alien &c = put(2, ABDUCTING, 250, 150);
    c.seized = 10;
    testing::internal::CaptureStderr();
    detonate_blast(0, 0);
    // The text is matched only up to the line number, which changes with edits to the source.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("alien - detonate_blast(), Line "),
              std::string::npos);
    EXPECT_EQ(c.state, EXPLODING);
    EXPECT_EQ(c.seized, -1);
    // Only the lander scores; the bad index earns no award for a humanoid.
    EXPECT_EQ(score, 500);
}

} // namespace

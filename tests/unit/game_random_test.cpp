// The game's random numbers: the C library's unseeded sequence, number for
// number (every kept recording and demo was made with it, on Linux, and must
// play the same on ARM and Windows), and a sequence no library can move.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "state/game_random.h"

namespace {

// Puts the game's generator back where it stood when the test began, so the
// tests after it draw what they would have drawn.
class GameRandom : public ::testing::Test {
protected:
    void SetUp() override { kept = game_random_state(); }
    void TearDown() override { set_game_random_state(kept); }
    RandomState kept = {};
};

// The first numbers, and an FNV-1a digest of the first million, as glibc's
// random() gives them in a program that never seeds it.
TEST_F(GameRandom, DrawsTheCLibrarysUnseededSequence) {
    set_game_random_state(fresh_random_state());
    const int first[] = {1804289383, 846930886, 1681692777, 1714636915, 1957747793,
                         424238335,  719885386, 1649760492, 596516649,  1189641421};
    for (int expected : first) EXPECT_EQ(game_random(), expected);
    set_game_random_state(fresh_random_state());
    uint32_t h = 2166136261u;
    for (int i = 0; i < 1000000; i++) h = (h ^ static_cast<uint32_t>(game_random())) * 16777619u;
    EXPECT_EQ(h, 0x020c484cu);
    EXPECT_EQ(game_random(), 771126689);
}

// A library that seeds and draws from the C library's own generator (the sound
// server's client names a folder with twelve draws when it finds none of its
// own) must leave the game's next numbers as they were.
TEST_F(GameRandom, LibraryDrawsDoNotMoveTheGamesNumbers) {
    set_game_random_state(fresh_random_state());
    for (int i = 0; i < 50; i++) game_random();
    const RandomState before = game_random_state();
    const int expected_a = game_random(), expected_b = game_random();
    set_game_random_state(before);
    for (int i = 0; i < 12; i++) (void)rand();
    srand(12345);
    (void)rand();
    EXPECT_EQ(game_random(), expected_a);
    EXPECT_EQ(game_random(), expected_b);
}

// A kept state resumes exactly where it was taken, however far the generator
// went in between (a demo played in the middle of a run).
TEST_F(GameRandom, AKeptStateResumesWhereItStood) {
    for (int i = 0; i < 1000; i++) game_random();
    const RandomState kept_here = game_random_state();
    const int next = game_random();
    set_game_random_state(fresh_random_state());
    for (int i = 0; i < 777; i++) game_random();
    EXPECT_NE(game_random_state(), kept_here);
    set_game_random_state(kept_here);
    EXPECT_EQ(game_random_state(), kept_here);
    EXPECT_EQ(game_random(), next);
}

} // namespace

// The shell: options, checked settings values, the level table and the
// rules for thresholds and level advance.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include <allegro.h>

#include "alien/level_table.h"
#include "display/pages.h"
#include "shell/game.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "shell/timers.h"

namespace {

// Runs parse_options on a command line and returns what it printed.
std::string parse(std::vector<std::string> args) {
    // getopt skips the first element as the program name, so a stand-alone name goes in front of
    // the options under test.
    args.insert(args.begin(), "skarvelin");
    std::vector<char *> argv;
    // The pointers reach into the strings held by args, so args must not grow or be reassigned
    // between here and the call.
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    optind = 0;  // full re-initialisation of getopt
    // With opterr at 0 getopt keeps its own complaint about an unknown option such as -Q off
    // stderr.
    opterr = 0;
    testing::internal::CaptureStdout();
    parse_options(static_cast<int>(args.size()), argv.data());
    return testing::internal::GetCapturedStdout();
}

// Keeps the globals that options touch as they were.
struct OptionsFixture : testing::Test {
    // These initialisers run when gtest builds the fixture object, which it does afresh for each
    // test, so they capture the values before the test body changes them.
    int saved_level = current_level, saved_mode = page_mode, saved_lives = lives;
    int saved_aliens = aliens_enabled, saved_space = in_space, saved_fps = fps_display;
    void TearDown() override {
        current_level = saved_level;
        page_mode = saved_mode;
        lives = saved_lives;
        aliens_enabled = saved_aliens;
        in_space = saved_space;
        fps_display = saved_fps;
    }
};

TEST_F(OptionsFixture, LevelOptionEchoAndBounds) {
    struct Case { const char *arg; const char *echo; int level; };
    // The echo shows the number less one before bounding, while current_level gets the bounded
    // value: "99" prints 98 and stores 20, "-7" prints -8 and stores -1. Text without digits
    // counts as 0 and so gives -1. The twenty-digit case echoes 999999999, so the parsed number
    // has been held at 1000000000 and does not wrap.
    const Case cases[] = {
        {"1", "Level set       0\n", 0},   {"5", "Level set       4\n", 4},
        {"0", "Level set       -1\n", -1}, {"-7", "Level set       -8\n", -1},
        {"21", "Level set       20\n", 20}, {"99", "Level set       98\n", 20},
        {"abc", "Level set       -1\n", -1},
        {"99999999999999999999", "Level set       999999999\n", 20},
    };
    for (const Case &c : cases) {
        // Each case starts from -1, the unchosen level, so a 20 left by one case cannot satisfy
        // the next.
        current_level = -1;
        EXPECT_EQ(parse({"-L", c.arg}), c.echo) << c.arg;
        EXPECT_EQ(current_level, c.level) << c.arg;
    }
}

TEST_F(OptionsFixture, FlagsEchoAndSet) {
    // The four start values are the opposite of what the flags set, so each check below proves
    // that its flag acted.
    lives = 0;
    aliens_enabled = 1;
    in_space = 0;
    fps_display = 0;
    EXPECT_EQ(parse({"-U", "-N", "-S", "-F", "-V", "3"}),
              "Unlimited Lives\nNo Aliens\nInspace set\nFPS display set\nVideo pages set 3\n");
    EXPECT_EQ(lives, 1000);
    EXPECT_EQ(aliens_enabled, 0);
    EXPECT_EQ(in_space, 1);
    EXPECT_EQ(fps_display, 1);
    EXPECT_EQ(page_mode, 3);
}

TEST_F(OptionsFixture, LaterOptionsWinAndUnknownOnesAreIgnored) {
    // The unknown -Q prints nothing and does not stop the parsing. Both -V options are echoed as
    // they are met, and the second overwrites the first.
    EXPECT_EQ(parse({"-Q", "-V", "1", "-V", "4"}), "Video pages set 1\nVideo pages set 4\n");
    EXPECT_EQ(page_mode, 4);
}

TEST(CheckedValues, RoundTripAndTheStoredForm) {
    // INT_MIN is the hard case: its magnitude, 2147483648, does not fit in an int, so a reader
    // that gathers a positive number and then negates it would overflow.
    for (int n : {0, 1, 1234, 99999999, -5, INT_MAX, INT_MIN}) {
        write_checked_value("score", "high", n);
        EXPECT_EQ(read_checked_value("score", "high"), n) << n;
    }
    write_checked_value("score", "high", 1234);
    char expected[64];
    // The stored text is the decimal number, a colon and the check sum in hex, all inside double
    // quotes. The sum covers the digits alone, without the quotes or the colon.
    snprintf(expected, sizeof expected, "\"1234:%x\"", score_check("1234"));
    EXPECT_STREQ(get_config_string("score", "high", ""), expected);
}

TEST(CheckedValues, CheckSumFollowsItsFormula) {
    // (c * i + 40503 * L) mod 65521 per character, summed without reduction.
    const char *t = "1234";
    uint32_t sum = 0;
    // For "1234" the constant part is 162012 mod 65521 = 30970. The characters add 50 * 1, 51 * 2
    // and 52 * 3 to the last three terms, giving 30970 + 31020 + 31072 + 31126 = 124188. That is
    // above 65521, so a version that reduced the total as well would fail here.
    for (uint32_t i = 0; i < 4; i++) sum += (uint32_t(t[i]) * i + 40503u * 4) % 65521u;
    EXPECT_EQ(score_check(t), sum);
    EXPECT_EQ(score_check(""), 0u);
}

TEST(CheckedValues, MalformedOrEditedValuesReadAsZero) {
    char good[64];
    snprintf(good, sizeof good, "\"1234:%x\"", score_check("1234"));
    char edited[64];
    // The last digit is changed but the sum of "1234" is kept. The new digit adds 3 to the true
    // sum, so the two no longer agree.
    snprintf(edited, sizeof edited, "\"1235:%x\"", score_check("1234"));
    std::string long_text = "\"" + std::string(70, '7') + ":1\"";
    // Each entry breaks the stored form in its own way: no quotes, no colon, no sum after the
    // colon, no text, a sum that does not match, or too many digits.
    const char *cases[] = {"0", "1234", "\"1234\"", "1234:4d2", "\"1234:\"", "", edited,
                           long_text.c_str()};
    for (const char *c : cases) {
        set_config_string("score", "high", c);
        EXPECT_EQ(read_checked_value("score", "high"), 0) << c;
    }
    // A well-formed value under the same key reads back as 1234, which shows that the zeros above
    // came from the rejected texts.
    set_config_string("score", "high", good);
    EXPECT_EQ(read_checked_value("score", "high"), 1234);
    EXPECT_EQ(read_checked_value("score", "no such key"), 0);
}

TEST(CheckedValues, SixtyThreeDigitsStillFit) {
    // Leading zeros give a number of 63 characters whose value still fits an int, so this tests
    // the length limit apart from the numeric range. The 70 digits in the test above are over that
    // limit.
    std::string digits(63, '0');
    digits.back() = '7';
    char value[128];
    snprintf(value, sizeof value, "\"%s:%x\"", digits.c_str(), score_check(digits.c_str()));
    set_config_string("score", "level", value);
    EXPECT_EQ(read_checked_value("score", "level"), 7);
}

// The game start reads the best level bounded into the table.
TEST(GameStart, BestLevelIsBounded) {
    struct Case { int stored; int best; };
    // The best level is held to 0..19. A stored 20 comes down to 19 although the table has a row
    // 20, and -3 comes up to 0.
    const Case cases[] = {{25, 19}, {20, 19}, {19, 19}, {4, 4}, {-3, 0}};
    int saved_lives = lives, saved_bombs = smart_bombs, saved_level = current_level;
    for (const Case &c : cases) {
        write_checked_value("score", "level", c.stored);
        // The level has to be unchosen before start_game, because that is the case in which it
        // takes the best level.
        current_level = -1;
        start_game();
        EXPECT_EQ(best_level, c.best) << c.stored;
        EXPECT_EQ(current_level, c.best) << "an unchosen level starts at the best one";
    }
    write_checked_value("score", "level", 0);
    lives = saved_lives;
    smart_bombs = saved_bombs;
    current_level = saved_level;
}

TEST(Thresholds, ExtraShipsAndBombsAndSaturation) {
    int saved_score = score, saved_lives = lives, saved_bombs = smart_bombs;
    // An award needs a score strictly above its threshold. At 2501 the first bomb moves the bomb
    // threshold to 5000, so 5000 gives nothing. At 5001 both thresholds are passed: the ship's
    // goes to 15000 and the bomb's to 10000, with the ship's line printed first.
    next_ship_score = 5000;
    next_smart_score = 2500;
    lives = 3;
    smart_bombs = 0;
    testing::internal::CaptureStdout();
    score = 2500;  // not above: nothing
    award_thresholds();
    score = 2501;
    award_thresholds();
    score = 5000;
    award_thresholds();
    score = 5001;
    award_thresholds();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "nextsmart @ 5000 points\nnextship  @ 15000 points\nnextsmart @ 10000 points\n");
    EXPECT_EQ(lives, 4);
    EXPECT_EQ(smart_bombs, 2);

    // Adding the 10000 seen above to INT_MAX / 2 would stay far below INT_MAX, so the ship's
    // threshold must grow by a factor. Both results are held at INT_MAX, where no int score can be
    // above them, instead of wrapping to a negative threshold.
    next_ship_score = INT_MAX / 2;
    next_smart_score = INT_MAX - 1;
    score = INT_MAX;
    // This capture just keeps the award messages out of the test log; its text is dropped.
    testing::internal::CaptureStdout();
    award_thresholds();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(next_ship_score, INT_MAX);
    EXPECT_EQ(next_smart_score, INT_MAX);

    score = saved_score;
    lives = saved_lives;
    smart_bombs = saved_bombs;
    next_ship_score = 5000;
    next_smart_score = 2500;
}

TEST(LevelAdvance, RestocksOnEveryFourthAndRepeatsTheLast) {
    struct Case { int from; int to; int restock; };
    // The restock follows the level arrived at: 3 to 4 restocks because 4 divides by four, 18 to
    // 19 does not. From 20 the level stays at 20, which also divides by four, so repeating the
    // last level restocks each time.
    const Case cases[] = {{0, 1, 0}, {2, 3, 0}, {3, 4, 1}, {7, 8, 1}, {18, 19, 0},
                          {19, 20, 1}, {20, 20, 1}};
    int saved = current_level;
    for (const Case &c : cases) {
        current_level = c.from;
        restock_humanoids = 0;
        advance_level();
        EXPECT_EQ(current_level, c.to) << c.from;
        EXPECT_EQ(restock_humanoids, c.restock) << c.from;
    }
    current_level = saved;
}

TEST(LevelTable, RowsAsDesigned) {
    struct Row { int index; Fixed chase; int landers; int extra; int pods; const char *name; };
    // Chase speeds are raw 16.16 fixed-point numbers: 13312 is about 0.2 and 126976 is 1.9375. The
    // names carry their double quotes as part of the string.
    const Row rows[] = {
        {0, 13312, 4, 6, 0, "\"Arrival..\""},
        {2, 126976, 2, 10, 1, "\"Strike!\""},
        {4, 14336, 4, 100, SURVIVAL_MARKER, "\"Survival Wave #1\""},
        {7, 15104, 50, 5, 4, "\"Gathering\""},
        {9, 15616, 8, 100, SURVIVAL_MARKER, "\"Survival Wave #2\""},
        {14, 16896, 20, 100, SURVIVAL_MARKER, "\"Survival Wave #3\""},
        {20, 19968, 30, 128, 8, "\"Confrontation\""},
    };
    for (const Row &r : rows) {
        const LevelSpec &s = level_table[r.index];
        EXPECT_EQ(s.chase_speed, r.chase) << r.index;
        EXPECT_EQ(s.landers_per_wave, r.landers) << r.index;
        EXPECT_EQ(s.extra_waves, r.extra) << r.index;
        EXPECT_EQ(s.pods, r.pods) << r.index;
        EXPECT_STREQ(s.name, r.name);
    }
    int survival = 0, restocked = 0;
    for (const LevelSpec &s : level_table) {
        // A comparison adds 0 or 1, so these lines count the matching rows. The three survival
        // rows found must be 4, 9 and 14 from the list above, so no other row may hold the marker
        // in pods.
        survival += s.pods == SURVIVAL_MARKER;
        restocked += s.humanoid_restock == 16;
        EXPECT_GE(s.retarget_period, 2) << "the fire gate divides by it";
        EXPECT_EQ(s.name[0], '"');
    }
    EXPECT_EQ(survival, 3);
    EXPECT_EQ(restocked, 4);
    EXPECT_EQ(level_table[4].spawn_top, -150);
    EXPECT_EQ(level_table[4].spawn_bottom, 150);
}

TEST(LevelTable, CurrentRowStaysInsideTheTable) {
    int saved = current_level;
    current_level = -1;
    // Comparing addresses shows that current_spec returns a reference to the table's own row, with
    // an index below 0 taken as row 0 and one above 20 as row 20.
    EXPECT_EQ(&current_spec(), &level_table[0]);
    current_level = 57;
    EXPECT_EQ(&current_spec(), &level_table[20]);
    current_level = saved;
}

} // namespace

// The hall of fame: its order, its entries in the settings file, the
// initials editor, and a demo played in the middle of a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <allegro.h>

#include "platform/buttons.h"
#include "platform/input.h"
#include "shell/digest.h"
#include "shell/game.h"
#include "shell/headless.h"
#include "shell/play_state.h"
#include "shell/recording.h"
#include "shell/settings.h"
#include "state/game_random.h"
#include "state/hall.h"
#include "ui/hall_screen.h"
#include "ui/initials.h"

namespace {

// An entry with a score, a level and initials.
HallEntry entry(int score, int level, const char *initials) {
    HallEntry e = {score, level, ""};
    snprintf(e.initials, sizeof e.initials, "%s", initials);
    return e;
}

// The initials of the table, best first, joined by spaces.
std::string names(const HallTable &t) {
    std::string s;
    for (int i = 0; i < t.count; i++) s += std::string(i ? " " : "") + t.entries[i].initials;
    return s;
}

// A stored value with a correct check over any text (a forger who knows the check).
std::string checked(const char *text) {
    char v[96];
    snprintf(v, sizeof v, "\"%s:%x\"", text, score_check(text));
    return v;
}

int typed_scancode = 0;  // the key the keyboard hook hands over once, 0: none

// The keyboard's "is a key waiting" and "next key" for the hall page test.
int one_key_waiting() { return typed_scancode != 0; }
int one_key_read() {
    const int k = typed_scancode << 8;
    typed_scancode = 0;
    return k;
}

} // namespace

// The hall page says "ANY OTHER KEY: TITLE": true of every key, buttons or
// not, typed or only held; the screen's own switch (F11, Alt+Enter) is no
// such key and the page stays.
TEST(HallPage, AnyOtherKeyLeadsToTheTitle) {
    ASSERT_TRUE(headless_init(true));
    hall = HallTable{};
    hall_insert(hall, HallEntry{500, 2, "ABC"});
    struct Case {
        const char *what;
        int typed;        // scancode handed over by the keyboard buffer, 0: none
        int held;         // scancode held in the key array, 0: none
        bool with_alt;    // Alt held too
        HallResult expected;
    };
    const Case cases[] = {
        {"a letter that is no button", KEY_K, 0, false, HALL_TO_TITLE},
        {"a function key", KEY_F5, 0, false, HALL_TO_TITLE},
        {"Shift held alone", 0, KEY_LSHIFT, false, HALL_TO_TITLE},
        {"F11", KEY_F11, KEY_F11, false, HALL_TIMED_OUT},
        {"Alt+Enter", KEY_ENTER, KEY_ENTER, true, HALL_TIMED_OUT},
        {"nothing", 0, 0, false, HALL_TIMED_OUT},
    };
    install_keyboard_hooks(one_key_waiting, one_key_read);
    for (const Case &c : cases) {
        typed_scancode = c.typed;
        if (c.held) key[c.held] = 1;
        if (c.with_alt) key[KEY_ALT] = 1;
        EXPECT_EQ(hall_screen(), c.expected) << c.what;
        if (c.held) key[c.held] = 0;
        key[KEY_ALT] = 0;
    }
    install_keyboard_hooks(nullptr, nullptr);
    hall = HallTable{};
}

TEST(HallOrder, TiesKeepTheOlderFirstAndTheEleventhDropsOut) {
    HallTable t = {};
    const char *const letters[] = {"AAA", "BBB", "CCC", "DDD", "EEE",
                                   "FFF", "GGG", "HHH", "III", "JJJ"};
    for (int i = 0; i < HALL_SIZE; i++) EXPECT_EQ(hall_insert(t, entry(1000 * (i + 1), 1, letters[i])), 0);
    EXPECT_EQ(names(t), "JJJ III HHH GGG FFF EEE DDD CCC BBB AAA");
    // A tie goes below the entry it ties with.
    EXPECT_EQ(hall_insert(t, entry(5000, 2, "TIE")), 6);
    EXPECT_EQ(names(t), "JJJ III HHH GGG FFF EEE TIE DDD CCC BBB");  // AAA, the eleventh, is gone
    EXPECT_EQ(t.count, HALL_SIZE);
    // A full table takes no score that only ties its last entry, nor a lower one.
    EXPECT_EQ(hall_place(t, 2000), -1);
    EXPECT_EQ(hall_insert(t, entry(1999, 1, "LOW")), -1);
    EXPECT_EQ(hall_place(t, 2001), 9);
    EXPECT_EQ(hall_place(t, 99999), 0);
    // An empty table takes any score, even 0.
    HallTable empty = {};
    EXPECT_EQ(hall_place(empty, 0), 0);
}

TEST(HallSettings, EntriesRoundTripAndDamagedOnesAreDropped) {
    char good[96];
    format_hall_entry(entry(12345, 4, "ABC"), good, sizeof good);
    EXPECT_EQ(std::string(good), checked("12345/4/ABC"));
    HallEntry e = {};
    ASSERT_TRUE(parse_hall_entry(good, e));
    EXPECT_EQ(e.score, 12345);
    EXPECT_EQ(e.level, 4);
    EXPECT_STREQ(e.initials, "ABC");

    std::string edited = good;
    edited[3] = '9';  // the score changed by hand, the check kept
    const std::string cases[] = {
        edited,                          // hand-edited score
        checked("12345/4/ab"),           // lower case, two letters
        checked("12345/4/ABCD"),         // four letters
        checked("-5/4/ABC"),             // negative score
        checked("12345/0/ABC"),          // level below 1
        checked("12345/22/ABC"),         // level beyond the table
        checked("12345/4/ABC/x"),        // something after the initials
        checked("99999999999/4/ABC"),    // a score beyond an int
        "12345/4/ABC",                   // no check at all
        "",
    };
    for (const std::string &c : cases) EXPECT_FALSE(parse_hall_entry(c.c_str(), e)) << c;
    EXPECT_FALSE(parse_hall_entry(nullptr, e));
}

TEST(HallSettings, ReadingDropsTheForgedAndOrdersTheRest) {
    set_config_data("", 0);
    char value[96];
    format_hall_entry(entry(500, 1, "LOW"), value, sizeof value);
    set_config_string("hall", "1", value);  // out of order on disk
    format_hall_entry(entry(900, 3, "TOP"), value, sizeof value);
    set_config_string("hall", "2", value);
    set_config_string("hall", "3", "\"999999/9/BAD:1\"");  // a forged entry
    format_hall_entry(entry(500, 2, "TWO"), value, sizeof value);
    set_config_string("hall", "4", value);
    read_hall();
    EXPECT_EQ(names(hall), "TOP LOW TWO");
    // Written back: three keys, the unused places removed.
    write_hall();
    EXPECT_TRUE(parse_hall_entry(get_config_string("hall", "1", nullptr), hall.entries[0]));
    EXPECT_STREQ(get_config_string("hall", "3", ""), checked("500/2/TWO").c_str());
    EXPECT_EQ(get_config_string("hall", "4", nullptr), nullptr);
    // The best score's own keys are not the hall's.
    EXPECT_EQ(get_config_string("score", "high", nullptr), nullptr);
    set_config_data("", 0);
    hall = HallTable{};
}

TEST(InitialsEditor, LettersWrapTheCursorStaysWithinAndTypingAdvances) {
    InitialsEditor ed;
    start_initials(ed);
    EXPECT_STREQ(ed.letters, "AAA");
    const uint32_t up = uint32_t{1} << button_index(Button::JOY_UP);
    const uint32_t down = uint32_t{1} << button_index(Button::JOY_DN);
    const uint32_t left = uint32_t{1} << button_index(Button::JOY_L);
    const uint32_t right = uint32_t{1} << button_index(Button::JOY_R);
    const uint32_t fire = uint32_t{1} << button_index(Button::KEY_A);
    const uint32_t start = uint32_t{1} << button_index(Button::START);
    // Fire and START held from the game do nothing until let go.
    initials_buttons(ed, fire | start, false);
    initials_buttons(ed, fire | start, false);
    EXPECT_FALSE(ed.done);
    initials_buttons(ed, 0, false);
    // Down from A wraps to Z; up from Z wraps back to A.
    initials_buttons(ed, down, false);
    EXPECT_EQ(ed.letters[0], 'Z');
    initials_buttons(ed, 0, false);
    initials_buttons(ed, up, false);
    EXPECT_EQ(ed.letters[0], 'A');
    // A held button steps again only after the wait before the first repeat,
    // then once per repeat time.
    for (int i = 1; i < INITIALS_REPEAT_DELAY_PASSES; i++) initials_buttons(ed, up, false);
    EXPECT_EQ(ed.letters[0], 'A');
    initials_buttons(ed, up, false);
    EXPECT_EQ(ed.letters[0], 'B');
    for (int i = 1; i < INITIALS_REPEAT_PASSES; i++) initials_buttons(ed, up, false);
    EXPECT_EQ(ed.letters[0], 'B');
    initials_buttons(ed, up, false);
    EXPECT_EQ(ed.letters[0], 'C');
    // Left stays on the first letter; right stops on the last.
    initials_buttons(ed, 0, false);
    initials_buttons(ed, left, false);
    EXPECT_EQ(ed.cursor, 0);
    for (int i = 0; i < 4; i++) {
        initials_buttons(ed, 0, false);
        initials_buttons(ed, right, false);
    }
    EXPECT_EQ(ed.cursor, INITIALS_LEN - 1);
    // Typed letters, also those that are buttons in play, in either case.
    ed.cursor = 0;
    for (int c : {'q', 'Z', '7', 'a', 'x'}) initials_type(ed, c);
    EXPECT_STREQ(ed.letters, "QZX");
    EXPECT_EQ(ed.cursor, INITIALS_LEN - 1);
    initials_buttons(ed, 0, false);
    initials_buttons(ed, start, false);
    EXPECT_TRUE(ed.done);
}

// A demo in the middle of a run plays exactly as in a fresh process, and the
// player's game goes on afterwards as if it had never played.
TEST(Demo, PlaysAsRecordedMidRunAndLeavesThePlayersStateAlone) {
    ASSERT_TRUE(headless_init(true));
    // The player's numbers somewhere a fresh program's are not, to see them untouched.
    const RandomState kept = game_random_state();
    for (int i = 0; i < 77; i++) game_random();
    headless_start_game(2);
    for (int i = 0; i < 700; i++) {
        if (headless_frame(uint32_t{1} << button_index(Button::KEY_A)) != FRAME_CONTINUE) break;
    }
    const StateDigest before = state_digest();
    const int score_before = score;
    const RandomState random_before = game_random_state();
    ASSERT_EQ(load_demo("data/demo_boss.skrec"), RECORDING_OK);
    enter_fresh_play_state();
    start_game();
    begin_recorded_game();
    ASSERT_TRUE(playing_demo());
    set_scripted_buttons(0);  // nobody touches a button: any would end the demo
    play_levels();
    end_recorded_game();
    leave_fresh_play_state();
    // The demo stops where its level is cleared; every checkpoint up to there matches.
    EXPECT_GE(playback_report.frames_played, 4 * CHECKPOINT_INTERVAL);
    EXPECT_EQ(playback_report.first_bad_checkpoint, 0);
    EXPECT_EQ(state_digest(), before);
    EXPECT_EQ(score, score_before);
    EXPECT_FALSE(playing_demo());
    // The player's generator is in force again, its numbers where they were.
    EXPECT_EQ(game_random_state(), random_before);
    set_game_random_state(kept);
    clear_scripted_buttons();
}

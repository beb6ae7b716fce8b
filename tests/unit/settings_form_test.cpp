// A settings file as an editor may have saved it (Windows' Notepad among
// them): with a byte-order mark, in UTF-16 of either byte order, with CR LF
// line ends. The best score must be read, and a save must write the file back
// in the form it came in, with no second copy of a section. And two copies of
// the game on one settings file: the one that saves last must not lower what
// the other saved.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include <allegro.h>

#include "display/pages.h"
#include "platform/buttons.h"
#include "platform/input.h"
#include "platform/settings_file.h"
#include "state/game_state.h"
#include "state/hall.h"
#include "ui/screen_art.h"
#include "shell/game.h"
#include "shell/headless.h"
#include "shell/settings.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path &p, const std::string &bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// ASCII text in UTF-16 of a byte order, after its byte-order mark.
std::string utf16(const std::string &ascii, bool big_endian) {
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        out += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return out;
}

// Windows' line ends.
std::string crlf(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

class SettingsForm : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(headless_init(false));
        // A folder of this test's and this process's own: CTest runs tests side by side.
        folder = fs::temp_directory_path() /
                 (std::string("skarvelin-form-") +
                  testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                  std::to_string(getpid()));
        fs::create_directories(folder);
        file = folder / "skarvelin.ini";
        // The game's own text for a best of 50000 and a music volume.
        use_settings_in_memory();
        write_checked_value("score", "high", 50000);
        set_config_int("user", "mus", 30);
        stored = settings_text();
        write_checked_value("score", "high", 60000);
        set_config_int("user", "mus", 30);
        saved = settings_text();
    }
    void TearDown() override {
        use_settings_in_memory();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // Reads the saved file back as the next start would: no merger, the
    // file's text held as the configuration.
    void read_back() {
        set_settings_merger(nullptr);
        use_settings_file(file.string().c_str());
        hold_settings_in_memory();
    }
    fs::path folder, file;
    std::string stored;  // the text holding 50000
    std::string saved;   // the same text after a best of 60000
};

TEST_F(SettingsForm, AFileIsReadAndWrittenBackInTheFormItCameIn) {
    struct Case {
        const char *what;
        std::string (*form)(const std::string &);
    } cases[] = {
        {"plain", [](const std::string &t) { return t; }},
        {"CR LF", [](const std::string &t) { return crlf(t); }},
        {"UTF-8 with a byte-order mark, CR LF",
         [](const std::string &t) { return "\xEF\xBB\xBF" + crlf(t); }},
        {"UTF-16 little endian, CR LF", [](const std::string &t) { return utf16(crlf(t), false); }},
        {"UTF-16 big endian", [](const std::string &t) { return utf16(t, true); }},
    };
    for (const Case &c : cases) {
        write_file(file, c.form(stored));
        use_settings_file(file.string().c_str());
        testing::internal::CaptureStderr();
        hold_settings_in_memory();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
        EXPECT_EQ(read_checked_value("score", "high"), 50000) << c.what;
        EXPECT_EQ(get_config_int("user", "mus", -1), 30) << c.what;
        write_checked_value("score", "high", 60000);
        EXPECT_TRUE(save_settings()) << c.what;
        EXPECT_EQ(read_file(file), c.form(saved)) << c.what;
    }
}

// A file the game cannot read as a settings text is not read, and not
// written over either (it may be the player's, or hold their scores): UTF-16
// by its mark but cut in the middle of a letter, and bytes that are no text at
// all, which the library would have parsed into junk keys and saved back.
TEST_F(SettingsForm, AFileThatIsNoSettingsTextIsRefusedAndLeftAlone) {
    std::string junk;
    unsigned seed = 12345;
    for (int i = 0; i < 3000; i++) {
        seed = seed * 1103515245u + 12345u;
        junk += static_cast<char>(seed >> 16);
    }
    const struct Case {
        const char *what;
        std::string bytes;
        const char *reason;
    } cases[] = {
        {"UTF-16 cut in a letter", utf16(stored, false) + "x", "damaged UTF-16 text"},
        {"random bytes", junk, "not a settings text (it holds control bytes)"},
        {"a settings text with a NUL in it", stored + std::string(1, '\0') + "x = 1\n",
         "not a settings text (it holds control bytes)"},
    };
    for (const Case &c : cases) {
        write_file(file, c.bytes);
        use_settings_file(file.string().c_str());
        testing::internal::CaptureStderr();
        hold_settings_in_memory();
        write_checked_value("score", "high", 60000);
        EXPECT_FALSE(save_settings()) << c.what;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("Cannot read settings from " + file.string() + ": " + c.reason + "\n"),
                  std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(read_file(file), c.bytes) << c.what;
    }
    // A text with letters of another code page (an initial typed as \xC9 by
    // a Windows editor) is still the player's text: read and kept.
    write_file(file, stored + "[notes]\nby = J\xC9R\n");
    use_settings_file(file.string().c_str());
    testing::internal::CaptureStderr();
    hold_settings_in_memory();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(read_checked_value("score", "high"), 50000);
}

// The text of a settings file holding a best, a level and a hall, as the
// game writes it.
std::string results_text(int high, int level, std::initializer_list<HallEntry> games) {
    push_config_state();
    set_config_data("", 0);
    write_checked_value("score", "high", high);
    write_checked_value("score", "level", level);
    hall = HallTable{};
    for (const HallEntry &g : games) hall_insert(hall, g);
    write_hall();
    const std::string text = settings_text();
    pop_config_state();
    return text;
}

// Copy A and copy B start on one file; A ends a better game and saves; then
// B, which read the file before A saved, ends a lesser one and saves.
TEST_F(SettingsForm, TheCopyThatSavesLastKeepsTheOthersBestAndHall) {
    const HallEntry old_game = {100, 2, "OLD"}, a_game = {1396, 5, "AAA"}, b_game = {345, 3, "BBB"};
    write_file(file, results_text(100, 1, {old_game}));
    use_settings_file(file.string().c_str());
    hold_settings_in_memory();
    set_settings_merger(merge_saved_results);
    write_file(file, results_text(1396, 4, {a_game, old_game}));  // A's save
    // B's game over, as the game loop keeps it.
    write_checked_value("score", "high", 345);
    write_checked_value("score", "level", 2);
    read_hall();
    hall_insert(hall, b_game);
    write_hall();
    EXPECT_TRUE(save_settings());
    read_back();
    EXPECT_EQ(read_checked_value("score", "high"), 1396);
    EXPECT_EQ(read_checked_value("score", "level"), 4);
    read_hall();
    ASSERT_EQ(hall.count, 3) << "each game once";
    EXPECT_EQ(hall.entries[0].score, 1396);
    EXPECT_EQ(hall.entries[1].score, 345);
    EXPECT_EQ(hall.entries[2].score, 100);
}

// B saves during its game (the pause menu's save, or the browser page's
// after another tab saved), which merges in A's better best; B's game then
// ends above the best B started with, below A's: A's best stays.
TEST_F(SettingsForm, AGameOverAfterAMergeNeverLowersTheOthersBest) {
    write_file(file, results_text(100, 1, {}));
    use_settings_file(file.string().c_str());
    hold_settings_in_memory();
    set_settings_merger(merge_saved_results);
    best_score = 100;
    best_level = 1;
    write_file(file, results_text(1396, 4, {}));  // A's save
    EXPECT_TRUE(save_settings());                 // B's save in mid-game
    score = 345;
    current_level = 2;
    EXPECT_TRUE(keep_best_results()) << "better than B's own start";
    EXPECT_EQ(best_score, 345);
    EXPECT_TRUE(save_settings());
    read_back();
    EXPECT_EQ(read_checked_value("score", "high"), 1396);
    EXPECT_EQ(read_checked_value("score", "level"), 4);
    score = 0;
    current_level = -1;
    best_score = best_level = 0;
}

// A's file, saved while B's initials are typed and merged at once by a save
// of B's (the browser page has the game save when another tab's file came
// in). Installed as the flip watcher by the test below: its first flip is on
// the game-over message, after B's game over read the hall.
fs::path a_saves_to;
void a_saves_during_the_initials(BITMAP *) {
    if (a_saves_to.empty()) return;
    const HallTable bs = hall;  // results_text makes its text through the hall
    write_file(a_saves_to, results_text(1396, 4, {{1396, 5, "AAA"}}));
    hall = bs;
    a_saves_to.clear();
    EXPECT_TRUE(save_settings());
}

// B's game over with A's game merged in between: B's entry goes into the
// hall as it stands then, A's stays.
TEST_F(SettingsForm, AHallMergedInWhileTheInitialsAreTypedKeepsTheOthersGame) {
    ASSERT_TRUE(headless_init(true));
    load_screen_images();
    write_file(file, results_text(0, 0, {}));
    use_settings_file(file.string().c_str());
    hold_settings_in_memory();
    set_settings_merger(merge_saved_results);
    hall = HallTable{};
    best_score = best_level = 0;
    score = 345;
    current_level = 2;
    game_in_play = 1;
    const uint32_t start = uint32_t{1} << button_index(Button::START);
    const uint32_t script[] = {0, 0, start, 0, 0, start, 0};
    set_button_script(script, sizeof script / sizeof script[0]);
    a_saves_to = file;
    set_flip_watcher(a_saves_during_the_initials);
    game_over();
    set_flip_watcher(nullptr);
    EXPECT_TRUE(a_saves_to.empty()) << "A saved";
    read_back();
    read_hall();
    ASSERT_EQ(hall.count, 2) << settings_text();
    EXPECT_STREQ(hall.entries[0].initials, "AAA");
    EXPECT_EQ(hall.entries[1].score, 345);
    EXPECT_EQ(read_checked_value("score", "high"), 1396);
    hall = HallTable{};
    score = 0;
    current_level = -1;
    best_score = best_level = 0;
}

} // namespace

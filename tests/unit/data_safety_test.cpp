// Saves that never lose the player's data: atomic writes under faults, the
// settings text exactly as the library writes it, failures reported and kept
// as unsaved, quit signals acted on by every loop, and saves killed at random
// moments that leave the complete old or the complete new file.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <allegro.h>
#include <loadpng.h>

#include "audio/music.h"
#include "audio/sound_system.h"
#include "display/pages.h"
#include "platform/buttons.h"
#include "platform/data_folder.h"
#include "platform/quit_signals.h"
#include "platform/safe_write.h"
#include "platform/settings_file.h"
#include "shell/game.h"
#include "shell/headless.h"
#include "shell/recording.h"
#include "shell/settings.h"
#include "state/game_state.h"
#include "state/hall.h"
#include "ui/initials.h"
#include "ui/level_complete.h"
#include "ui/screen_art.h"
#include "ui/pause_menu.h"
#include "ui/title.h"

namespace {

// The built-in button map (SELECT opens and engages the menu's rows).
constexpr int BUILT_IN_MAP[NUM_BUTTONS] = {2, 0, 1, 3, 7, 6, 5, 4, 4, 8, 9, 10, 11, 12};

// Puts the built-in map in force without the mapping's printout.
void apply_control_string_quietly() { memcpy(button_map, BUILT_IN_MAP, sizeof button_map); }

// A fresh folder of its own for each case, removed after; the settings go
// back to memory only.
class TempFolder : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(headless_init(true));
        char name[] = "/tmp/skarvelin-safety.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override {
        use_settings_in_memory();
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    std::string path(const char *name) const { return dir + "/" + name; }
    static std::string read(const std::string &file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const std::string &file, const std::string &bytes) {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    static bool exists(const std::string &file) { return access(file.c_str(), F_OK) == 0; }
    // Whether a temporary file of the game's is left in the folder.
    bool temp_left() const {
        const std::string cmd = "ls -A '" + dir + "' | grep -q -F '" + SAFE_WRITE_TEMP_MARK + "'";
        return system(cmd.c_str()) == 0;
    }
    std::string dir;
};

// Runs `body` with the file-size limit at `bytes` (SIGXFSZ ignored, as the
// game does), then lifts it again.
template <typename Body> void with_file_size_limit(rlim_t bytes, Body body) {
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = {bytes, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    body();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, old_handler);
}

// --- the atomic write itself ------------------------------------------------------

using SafeWriteTest = TempFolder;

TEST_F(SafeWriteTest, WritesTheBytesAndLeavesNoTemporaryFile) {
    const std::string file = path("f"), bytes("one\0two", 7);
    write(file, "old contents");
    ASSERT_EQ(write_file_atomically(file.c_str(), bytes.data(), bytes.size()), 0);
    EXPECT_EQ(read(file), bytes);
    EXPECT_FALSE(temp_left());
}

TEST_F(SafeWriteTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    const std::string big(20000, 'x');
    struct Case {
        const char *what;
        std::string target;  // written to
        int expected;        // errno
    };
    mkdir(path("taken").c_str(), 0755);
    mkfifo(path("pipe").c_str(), 0644);
    symlink("loop", path("loop").c_str());
    const Case cases[] = {
        {"the name taken by a folder", path("taken"), EISDIR},
        {"a folder that does not exist", path("missing/f"), ENOENT},
        {"a pipe, which a rename would replace", path("pipe"), SAFE_WRITE_NOT_A_FILE},
        {"a link to itself", path("loop"), ELOOP},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(write_file_atomically(c.target.c_str(), "abc", 3), c.expected) << c.what;
        EXPECT_EQ(check_file_writable(c.target.c_str()), c.expected) << c.what << ": checked at start-up";
        EXPECT_FALSE(temp_left()) << c.what;
    }
    // A disk that fills up: the file-size limit stops the temporary file short.
    const std::string file = path("full");
    write(file, "old contents");
    int err = 0;
    with_file_size_limit(4096, [&] { err = write_file_atomically(file.c_str(), big.data(), big.size()); });
    EXPECT_EQ(err, EFBIG);
    EXPECT_EQ(read(file), "old contents");
    EXPECT_FALSE(temp_left());
}

TEST_F(SafeWriteTest, NeverTouchesAFileOfThePlayersThatLooksLikeATemporaryOne) {
    const std::string file = path("game.skrec");
    const char *names[] = {".tmp", ".tmp-", ".tmp-000000"};
    for (const char *name : names) write(file + name, "the player's own");
    ASSERT_EQ(check_file_writable(file.c_str()), 0);
    ASSERT_EQ(write_file_atomically(file.c_str(), "new", 3), 0);
    ASSERT_EQ(write_file_atomically(file.c_str(), "newer", 5), 0);
    EXPECT_EQ(read(file), "newer");
    for (const char *name : names) EXPECT_EQ(read(file + name), "the player's own") << name;
}

// A save through a symbolic link goes to the file it points at, in that
// file's own folder, and keeps the file's mode; the link stays a link.
TEST_F(SafeWriteTest, WritesThroughLinksAndKeepsTheMode) {
    mkdir(path("repo").c_str(), 0755);
    mkdir(path("config").c_str(), 0755);
    struct Case {
        const char *what;
        const char *link;    // in config/, nullptr: the file itself
        const char *points;  // what the link holds
        const char *target;  // the file that must be written
        mode_t mode;         // the target's mode before (0: no file yet)
    };
    const Case cases[] = {
        {"a private file", nullptr, nullptr, "config/own.ini", 0600},
        {"a read-only file", nullptr, nullptr, "config/ro.ini", 0444},
        {"an absolute link", "config/abs.ini", "", "repo/abs.ini", 0640},
        {"a relative link", "config/rel.ini", "../repo/rel.ini", "repo/rel.ini", 0600},
        {"a chain of links", "config/chain.ini", "rel.ini", "repo/rel.ini", 0600},
        {"a link to a file not made yet", "config/new.ini", "../repo/new.ini", "repo/new.ini", 0},
    };
    const mode_t mask = umask(022);
    for (const Case &c : cases) {
        const std::string target = path(c.target);
        if (c.mode != 0) {
            write(target, "old");
            chmod(target.c_str(), c.mode);
        }
        std::string named = target;
        if (c.link) {
            named = path(c.link);
            const std::string points = c.points[0] ? c.points : target;
            symlink(points.c_str(), named.c_str());
        }
        ASSERT_EQ(write_file_atomically(named.c_str(), c.what, strlen(c.what)), 0) << c.what;
        EXPECT_EQ(read(target), c.what) << c.what;
        struct stat st;
        ASSERT_EQ(lstat(named.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), c.link != nullptr) << c.what << ": the link stays a link";
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode != 0 ? c.mode : 0644u) << c.what;
    }
    umask(mask);
    EXPECT_FALSE(temp_left());
    const std::string cmd = "ls -A '" + dir + "/config' '" + dir + "/repo' | grep -q -F .tmp-";
    EXPECT_NE(system(cmd.c_str()), 0) << "a temporary file left beside a link's target";
}

// --- the settings file's text is the library's own --------------------------------

// One way of changing the settings: a file to start from and values to set.
struct FormatCase {
    const char *what;
    const char *start;          // the file before, nullptr = none
    const char *sets[6][3];     // section, key, value; ends at a null section
};

const FormatCase FORMAT_CASES[] = {
    {"a first save from no file", nullptr,
     {{"score", "high", "\"120:2a\""}, {"score", "level", "\"3:9\""},
      {"user", "control", "I<>DSBHFFi()ET"}, {"user", "sfx", "40"}, {"user", "mus", "0"}}},
    {"the game's own file, values changed", "[score]\nhigh = \"1:2\"\nlevel = \"0:1\"\n\n[user]\n"
     "control = I<>DSBHFFi()ET\nsfx = 40\n",
     {{"score", "high", "\"99999:ff\""}, {"user", "sfx", "100"}}},
    {"a section added after the user's own", "[user]\nmus = 30\n",
     {{"score", "high", "\"7:1\""}, {"score", "level", "\"2:3\""}}},
    {"a key added to a section followed by another",
     "[user]\nmus = 30\n\n[window]\nscale = 2\n", {{"user", "control", "><IDSBHFFi()ET"}}},
    {"hand-spaced lines come back in the library's spacing", "[user]\n  mus=30  \nsfx =  8\n",
     {{"user", "mus", "31"}}},
};

class SettingsFormatTest : public TempFolder, public testing::WithParamInterface<FormatCase> {};

TEST_P(SettingsFormatTest, SavedBytesEqualWhatTheLibraryWrites) {
    const FormatCase &c = GetParam();
    const std::string theirs = path("library.ini"), ours = path("ours.ini");
    if (c.start) {
        write(theirs, c.start);
        write(ours, c.start);
    }
    // The library's own in-place write, as the game used to save.
    set_config_file(theirs.c_str());
    for (const auto &s : c.sets) {
        if (s[0]) set_config_string(s[0], s[1], s[2]);
    }
    flush_config_file();
    use_settings_file(ours.c_str());
    hold_settings_in_memory();
    for (const auto &s : c.sets) {
        if (s[0]) set_config_string(s[0], s[1], s[2]);
    }
    ASSERT_TRUE(save_settings());
    EXPECT_EQ(read(ours), read(theirs));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFormatTest, testing::ValuesIn(FORMAT_CASES));

// --- failures are said once and leave the old file --------------------------------

using SettingsSaveTest = TempFolder;

TEST_F(SettingsSaveTest, TheLibraryNeverWritesTheFileItself) {
    const std::string file = path("s.ini");
    write(file, "[user]\nmus = 30\n");
    use_settings_file(file.c_str());
    hold_settings_in_memory();
    set_config_string("user", "mus", "77");
    flush_config_file();  // what the library's exit handler does
    EXPECT_EQ(read(file), "[user]\nmus = 30\n");
    EXPECT_EQ(get_config_int("user", "mus", 0), 77) << "the change is held in memory";
}

TEST_F(SettingsSaveTest, TheSoundBufferTheGameAsksForIsNeverSaved) {
    const std::string file = path("s.ini");
    write(file, "[user]\nmus = 30\n");
    use_settings_file(file.c_str());
    hold_settings_in_memory();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(start_sound_system());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings_text().find("alsa"), std::string::npos) << settings_text();
    ASSERT_TRUE(save_settings());
    EXPECT_EQ(read(file), "[user]\nmus = 30\n");
}

TEST_F(SettingsSaveTest, AFailedSaveSaysWhyOnceAndKeepsTheOldFile) {
    const std::string taken = path("taken.ini");
    mkdir(taken.c_str(), 0755);
    use_settings_file(taken.c_str());
    hold_settings_in_memory();
    set_config_string("user", "mus", "12");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save_settings());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot save settings to " + taken + ": Is a directory\n");

    // A disk that fills up: the old settings stay whole.
    const std::string file = path("s.ini");
    const std::string old = "[score]\nhigh = \"5:1\"\n";
    write(file, old);
    use_settings_file(file.c_str());
    hold_settings_in_memory();
    set_config_string("user", "control", std::string(3000, 'I').c_str());
    testing::internal::CaptureStderr();
    bool saved = true;
    with_file_size_limit(1024, [&] { saved = save_settings(); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot save settings to " + file + ": File too large\n");
    EXPECT_EQ(read(file), old);
    EXPECT_FALSE(temp_left());
}

TEST_F(SettingsSaveTest, TheMenuKeepsAFailedSaveMarkedAsChanged) {
    const std::string taken = path("taken.ini");
    mkdir(taken.c_str(), 0755);
    use_settings_file(taken.c_str());
    hold_settings_in_memory();
    int saved_map[NUM_BUTTONS];
    char saved_string[CONTROL_STRING_SIZE];
    memcpy(saved_map, button_map, sizeof saved_map);
    memcpy(saved_string, control_string, sizeof saved_string);
    snprintf(control_string, sizeof control_string, "%s", DEFAULT_CONTROL);
    apply_control_string_quietly();
    MenuVisit visit = {0, 50, 50};
    effects_volume = 60;
    settings_dirty = 1;
    menu_row = ROW_SAVE;
    set_scripted_buttons(uint32_t{1} << button_index(Button::SELECT));
    testing::internal::CaptureStderr();
    pause_pass(visit);
    set_scripted_buttons(0);
    pause_pass(visit);  // a second pass does not try again by itself
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Cannot save settings to " + taken + ": Is a directory\n");
    EXPECT_EQ(settings_dirty, 1) << "the row still says Save Settings";
    EXPECT_EQ(menu_row, ROW_SAVE) << "the highlight stays for another try";
    // The folder goes, and the same row saves.
    rmdir(taken.c_str());
    set_scripted_buttons(uint32_t{1} << button_index(Button::SELECT));
    pause_pass(visit);
    set_scripted_buttons(0);
    EXPECT_EQ(settings_dirty, 0);
    EXPECT_EQ(read(taken), "[user]\nsfx = 60\n");
    effects_volume = 50;
    menu_row = 0;
    memcpy(button_map, saved_map, sizeof saved_map);
    memcpy(control_string, saved_string, sizeof saved_string);
}

// Runs body in a child process whose standard error goes to err_file, as the
// user nobody when the tests run as root (root reads any file, whatever its
// mode); returns the child's exit status, or -1 when it did not exit.
template <typename Body> int in_child_as_nobody(const std::string &err_file, Body body) {
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        if (!freopen(err_file.c_str(), "w", stderr)) _exit(91);
        const int status = body();
        fflush(stderr);
        _exit(status);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SettingsSaveTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    chmod(dir.c_str(), 0777);  // the child may make files here: a save is not stopped by the folder
    const std::string file = path("skarvelin.ini"), err = path("err");
    const std::string old = "[score]\nhigh = \"98765:1c3\"\n";
    write(file, old);
    chmod(file.c_str(), 0);
    const int status = in_child_as_nobody(err, [&] {
        use_settings_file(file.c_str());
        hold_settings_in_memory();
        if (read_checked_value("score", "high") != 0) return 2;  // played with the defaults
        write_checked_value("score", "high", 120);
        const bool first = save_settings();
        set_config_int("user", "mus", 10);
        const bool second = save_settings();
        return first || second ? 3 : 0;
    });
    EXPECT_EQ(status, 0) << "2: not the defaults, 3: a save said it was done";
    chmod(file.c_str(), 0644);
    EXPECT_EQ(read(file), old);
    EXPECT_EQ(read(err), "Cannot read settings from " + file + ": Permission denied\n"
                         "Cannot save settings to " + file + ": it could not be read "
                         "(Permission denied), so it is left as it was\n");
    EXPECT_FALSE(temp_left());
}

// What stands in the settings file's place and must not be read: a named
// pipe with no writer (it held start-up up for ever), a file over the limit
// (its lines took a time growing with their square). Each is refused at once
// with one line, the game plays with the defaults, and no save writes over it.
TEST_F(SettingsSaveTest, APipeOrAHugeFileIsRefusedAtOnceAndNeverWrittenOver) {
    struct Case {
        const char *what;
        bool pipe;          // a named pipe, else a regular file of `bytes` bytes
        size_t bytes;
        const char *reason;
    } cases[] = {
        {"a named pipe with no writer", true, 0, "not a regular file"},
        {"one byte over the limit", false, MAX_SETTINGS_BYTES + 1, "larger than 16384 bytes"},
        {"two megabytes of junk", false, 2 << 20, "larger than 16384 bytes"},
    };
    chmod(dir.c_str(), 0777);
    for (const Case &c : cases) {
        const std::string file = path("skarvelin.ini"), err = path("err");
        unlink(file.c_str());
        if (c.pipe) {
            ASSERT_EQ(mkfifo(file.c_str(), 0666), 0) << c.what;
        } else {
            write(file, "[user]\nmus = 30\n" + std::string(c.bytes - 16, '#'));
        }
        const int status = in_child_as_nobody(err, [&] {
            alarm(10);  // a wait on the pipe ends the child instead of the tests
            use_settings_file(file.c_str());
            hold_settings_in_memory();
            if (get_config_int("user", "mus", -1) != -1) return 2;  // the file was read
            set_config_int("user", "mus", 10);
            return save_settings() ? 3 : 0;
        });
        EXPECT_EQ(status, 0) << c.what << " (2: read, 3: a save said it was done, -1: it hung)";
        EXPECT_EQ(read(err), "Cannot read settings from " + file + ": " + c.reason + "\n"
                             "Cannot save settings to " + file + ": it could not be read (" +
                             c.reason + "), so it is left as it was\n") << c.what;
        struct stat st;
        ASSERT_EQ(lstat(file.c_str(), &st), 0) << c.what;
        EXPECT_EQ(S_ISFIFO(st.st_mode), c.pipe) << c.what;
        if (!c.pipe) {
            EXPECT_EQ(static_cast<size_t>(st.st_size), c.bytes) << c.what;
        }
        EXPECT_FALSE(temp_left()) << c.what;
    }
    unlink(path("skarvelin.ini").c_str());
}

// A file at the limit is still the player's: read and saved as any other.
TEST_F(SettingsSaveTest, AFileAtTheLimitIsRead) {
    const std::string file = path("s.ini");
    const std::string head = "[user]\nmus = 30\n";
    write(file, head + std::string(MAX_SETTINGS_BYTES - head.size(), '#'));
    use_settings_file(file.c_str());
    testing::internal::CaptureStderr();
    hold_settings_in_memory();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(get_config_int("user", "mus", -1), 30);
    set_config_int("user", "mus", 31);
    EXPECT_TRUE(save_settings());
    EXPECT_EQ(read(file), "[user]\nmus = 31\n");
}

TEST_F(SettingsSaveTest, NothingIsWrittenWhenNothingChanged) {
    // A hand-written file: its comments and spacing are the player's own.
    const std::string file = path("s.ini"), mine = "# my scores\n[user]\n  mus=30\n";
    write(file, mine);
    struct stat before, after;
    stat(file.c_str(), &before);
    use_settings_file(file.c_str());
    hold_settings_in_memory();
    set_config_int("user", "mus", 30);  // set to what it was: still no change
    EXPECT_TRUE(save_settings());
    EXPECT_EQ(read(file), mine);
    stat(file.c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino) << "the file was replaced";
    set_config_int("user", "mus", 31);
    EXPECT_TRUE(save_settings());
    EXPECT_EQ(read(file), "[user]\nmus = 31\n");
}

TEST_F(SettingsSaveTest, ASaveThatKeepsFailingIsSaidOnce) {
    // An installed game with no HOME saves nowhere, and says so once.
    use_settings_file("/dev/null/skarvelin.ini");
    testing::internal::CaptureStderr();
    hold_settings_in_memory();
    for (int i = 0; i < 3; i++) {
        set_config_int("user", "mus", i);
        EXPECT_FALSE(save_settings());
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot save settings to /dev/null/skarvelin.ini: Not a directory\n");
}

// --- a quit on the initials screen ------------------------------------------------------

int quit_status = 0;  // what the child's close handler exits with

// The shell's quit as the close handler calls it. Runs in the child.
void quit_from_close() { quit_game(quit_status); }

// The quit signal arrives while the initials screen runs, once it has read
// every scripted pass (however slowly it runs: under an emulator a pass is
// slow). Signal handler, on an interval timer.
void term_arrives(int) {
    if (button_script_left() == 0) set_pending_quit_signal(SIGTERM);
}

// A quit signal (or the close button, which quits the same way) after a game
// over that enters the hall: the entry goes in with the letters set so far,
// the unset ones as shown, also when it comes during the game-over message.
TEST_F(SettingsSaveTest, AQuitOnTheWayToTheHallKeepsTheEntry) {
    ASSERT_TRUE(headless_init(true));
    load_screen_images();
    const std::string file = path("skarvelin.ini"), err = path("err");
    const uint32_t up = uint32_t{1} << button_index(Button::JOY_UP);
    const uint32_t right = uint32_t{1} << button_index(Button::JOY_R);
    // Up (A to B), right, up twice (A to C): "BC" typed, the third not yet.
    const uint32_t script[] = {0, up, 0, right, 0, up, 0, up, 0};
    struct Case {
        const char *when;
        int signal_after_us;  // looks for the script's end this often; 0: pending at once
        const char *initials;
    };
    const Case cases[] = {
        {"on the initials screen", 20000, "BCA"},
        {"during the game-over message", 0, INITIALS_START},
    };
    chmod(dir.c_str(), 0777);
    for (const Case &c : cases) {
        unlink(file.c_str());
        const int exited = in_child_as_nobody(err, [&] {
            use_settings_file(file.c_str());
            hold_settings_in_memory();
            hall = HallTable{};
            score = 4321;
            current_level = 6;
            best_score = best_level = 0;
            game_in_play = 1;
            quit_status = 128 + SIGTERM;  // as the close handler quits on a signal
            set_close_handler(quit_from_close);
            set_button_script(script, sizeof script / sizeof script[0]);
            if (c.signal_after_us == 0) {
                set_pending_quit_signal(SIGTERM);
            } else {
                signal(SIGALRM, term_arrives);
                struct itimerval later = {{0, c.signal_after_us}, {0, c.signal_after_us}};
                setitimer(ITIMER_REAL, &later, nullptr);
            }
            game_over();
            return 99;  // the screen ended by itself
        });
        EXPECT_EQ(exited, 128 + SIGTERM) << c.when << ": " << read(err);
        use_settings_file(file.c_str());
        hold_settings_in_memory();
        read_hall();
        ASSERT_EQ(hall.count, 1) << c.when;
        EXPECT_STREQ(hall.entries[0].initials, c.initials) << c.when;
        EXPECT_EQ(hall.entries[0].score, 4321) << c.when;
        EXPECT_EQ(hall.entries[0].level, 7) << c.when;
        EXPECT_EQ(read_checked_value("score", "high"), 4321) << c.when;
    }
    hall = HallTable{};
    score = 0;
    current_level = -1;
}

// --- file names with letters beyond ASCII ------------------------------------------------

// Data, settings and recordings under a folder named in UTF-8, as a prefix
// like ~/Spiele/pré or a HOME like /home/zoë gives them.
TEST_F(SettingsSaveTest, FilesLoadAndSaveUnderNonAsciiFolders) {
    ASSERT_TRUE(headless_init(false));
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    const std::string folder = path("pr\xc3\xa9");
    mkdir(folder.c_str(), 0755);
    ASSERT_EQ(symlink((std::string(here) + "/data").c_str(), (folder + "/data").c_str()), 0);
    use_data_folder((folder + "/data").c_str());
    SAMPLE *sample = load_sample(data_file("data/ship_thrust.wav"));
    EXPECT_NE(sample, nullptr) << data_file("data/ship_thrust.wav");
    if (sample) destroy_sample(sample);
    BITMAP *image = load_png(data_file("data/boss.png"), nullptr);
    EXPECT_NE(image, nullptr) << data_file("data/boss.png");
    if (image) destroy_bitmap(image);
    use_data_folder("data");

    const std::string file = folder + "/z\xc3\xb6" "e.ini";
    use_settings_file(file.c_str());
    hold_settings_in_memory();
    set_config_int("user", "mus", 12);
    EXPECT_TRUE(save_settings());
    EXPECT_EQ(read(file), "[user]\nmus = 12\n");
}

// --- killed while saving ------------------------------------------------------------

// Saves two different settings in turn until killed. Runs in a child process.
[[noreturn]] void save_forever(const char *file, const std::string &a, const std::string &b) {
    use_settings_file(file);
    for (unsigned i = 0;; i++) {
        set_config_data(i % 2 ? b.data() : a.data(), static_cast<int>((i % 2 ? b : a).size()));
        if (!save_settings()) _exit(3);
    }
}

TEST_F(SettingsSaveTest, KilledAtRandomMomentsWhileSavingLeavesAWholeFile) {
    // Two complete settings of different lengths: a cut-short file is neither.
    const std::string a = "[score]\nhigh = \"1200:2b\"\nlevel = \"4:7\"\n\n[user]\n"
                          "control = I<>DSBHFFi()ET\nmus = 40\nsfx = 60\n";
    std::string b = "[score]\nhigh = \"98765:1c3\"\nlevel = \"12:8\"\n\n[user]\n"
                    "control = ><IDSBHFFi()ET\nmus = 100\nsfx = 0\n\n[window]\nscale = 3\n";
    const std::string file = path("s.ini");
    write(file, a);
    constexpr int ROUNDS = 300;
    int whole = 0, left_temp = 0;
    srand(13);  // the test's own moments; the game itself never seeds
    for (int round = 0; round < ROUNDS; round++) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) save_forever(file.c_str(), a, b);
        usleep(static_cast<useconds_t>(rand() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the saver stopped by itself";
        const std::string now = read(file);
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes:\n"
                                          << now;
        whole++;
        if (temp_left()) {
            left_temp++;  // a save killed mid-write leaves its own temporary file
            ASSERT_EQ(system(("rm -f '" + dir + "'/*" + SAFE_WRITE_TEMP_MARK + "*").c_str()), 0);
        }
    }
    EXPECT_EQ(whole, ROUNDS);
    printf("kill rounds %d, files checked %d whole, killed mid-write %d times, lost 0\n", ROUNDS,
           whole, left_temp);
}

// --- quit signals ---------------------------------------------------------------------

struct QuitNow {
    int signal_number;
};

// Stands in for the shell's quit: unwinds back to the test with the signal.
void throw_quit() { throw QuitNow{pending_quit_signal()}; }

class QuitSignalTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(headless_init(true));
        load_screen_images();
        install_quit_signals();
        set_close_handler(throw_quit);
    }
    void TearDown() override {
        set_pending_quit_signal(0);
        set_close_handler(nullptr);
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        set_scripted_buttons(0);
    }
};

TEST_F(QuitSignalTest, TheHandlerOnlyNotesTheSignal) {
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        raise(s);
        EXPECT_EQ(pending_quit_signal(), s);
        set_pending_quit_signal(0);
    }
}

TEST_F(QuitSignalTest, EveryLoopActsOnItAtItsNextPass) {
    raise(SIGTERM);
    try {
        flash_message("X", 1, 0, 0, 0, 0);
        ADD_FAILURE() << "a banner or flash went on";
    } catch (QuitNow q) {
        EXPECT_EQ(q.signal_number, SIGTERM);
    }
    TitleVisit visit = {TITLE_RUNNING, 0, 0, create_bitmap(80, 14), create_bitmap(80, 14)};
    EXPECT_THROW(title_pass(visit), QuitNow) << "title";
    destroy_bitmap(visit.score_panel);
    destroy_bitmap(visit.level_panel);
    MenuVisit menu = {0, 50, 50};
    EXPECT_THROW(pause_pass(menu), QuitNow) << "pause menu";
    set_scripted_buttons(uint32_t{1} << button_index(Button::START));
    EXPECT_THROW(level_complete_screen(), QuitNow) << "level complete";
    set_scripted_buttons(0);
    EXPECT_THROW(flip_page(), QuitNow) << "every frame of play ends with a flip";
}

// --- the game-over rule at every exit --------------------------------------------------

TEST(BestResults, AQuitKeepsTheGameOverRule) {
    ASSERT_TRUE(headless_init(true));
    struct Case {
        int score, level, best_score, best_level;
        bool changed;
    };
    const Case cases[] = {
        {500, 2, 400, 3, true},   // a better score
        {300, 5, 400, 3, true},   // a further level
        {400, 3, 400, 3, false},  // a tie keeps what is stored
    };
    for (const Case &c : cases) {
        set_config_data("", 0);
        score = c.score;
        current_level = c.level;
        best_score = c.best_score;
        best_level = c.best_level;
        EXPECT_EQ(keep_best_results(), c.changed) << c.score << " " << c.level;
        EXPECT_EQ(best_score, std::max(c.score, c.best_score));
        EXPECT_EQ(best_level, std::max(c.level, c.best_level));
        if (c.score > c.best_score) {
            EXPECT_EQ(read_checked_value("score", "high"), c.score);
        }
        if (c.level > c.best_level) {
            EXPECT_EQ(read_checked_value("score", "level"), c.level);
        }
    }
    set_config_data("", 0);
    score = 0;
}

// --- recordings --------------------------------------------------------------------------

using RecordingSaveTest = TempFolder;

TEST_F(RecordingSaveTest, AFailedWriteKeepsThePreviousRecording) {
    static Recording rec;
    start_recording(rec, 0, 1, 5);
    for (int i = 0; i < 600; i++) {
        append_frame(rec, static_cast<ActionBits>(i & 3));
        note_frame_digest(rec, static_cast<StateDigest>(i), i);
    }
    const std::string file = path("r.skrec");
    ASSERT_TRUE(write_recording_file(file.c_str(), rec));
    const std::string first = read(file);
    for (int i = 0; i < 6000; i++) {
        append_frame(rec, static_cast<ActionBits>(i % 7));
        note_frame_digest(rec, static_cast<StateDigest>(i), i);
    }
    bool wrote = true;
    with_file_size_limit(first.size() + 100, [&] { wrote = write_recording_file(file.c_str(), rec); });
    EXPECT_FALSE(wrote);
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(read(file), first);
    static Recording back;
    EXPECT_EQ(read_recording_file(file.c_str(), back), RECORDING_OK);
}

// A file too large to be a recording is first of all some other file.
TEST_F(RecordingSaveTest, ALargeFileIsNamedByWhatItIs) {
    static Recording back;
    const std::string big(MAX_RECORDING_BYTES + 4096, 'x');
    struct Case {
        const char *what;
        std::string bytes;
        RecordingStatus expected;
    };
    const Case cases[] = {
        {"a large file of another kind", big, RECORDING_NOT_RECORDING},
        {"a recording grown too long", "SKRV" + big, RECORDING_TOO_LONG},
    };
    for (const Case &c : cases) {
        write(path("f"), c.bytes);
        EXPECT_EQ(read_recording_file(path("f").c_str(), back), c.expected) << c.what;
    }
}

} // namespace

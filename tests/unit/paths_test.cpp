// Where the game finds its data and keeps its settings: the build folder, a
// build folder started from elsewhere, an install, and bad environments; the
// data-file paths, the config folder made by the first save, and the
// command line's --help and --version.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <allegro.h>

#include "platform/data_folder.h"
#include "platform/folders.h"
#include "platform/settings_file.h"
#include "shell/options.h"
#include "shell/paths.h"

namespace fs = std::filesystem;

namespace {

// A scratch tree: a build folder with data/, an install prefix with
// share/skarvelin, a bin/ with no data near it, and an empty working folder
// the test runs in (the test binary's own folder holds data/).
struct PathsFixture : testing::Test {
    fs::path root, before;
    void SetUp() override {
        char templ[] = "/tmp/skarvelin-paths.XXXXXX";
        root = mkdtemp(templ);
        before = fs::current_path();
        touch(root / "build/data/skarvelin.mod");
        touch(root / "prefix/share/skarvelin/skarvelin.mod");
        fs::create_directories(root / "prefix/bin");
        fs::create_directories(root / "lonely/bin");
        fs::create_directories(root / "work");
        fs::current_path(root / "work");
    }
    void TearDown() override {
        fs::current_path(before);
        fs::remove_all(root);
    }
    static void touch(const fs::path &file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }
    std::string at(const char *rel) const { return (root / rel).string(); }
};

TEST_F(PathsFixture, DataAndSettingsFolderForEachWayOfStarting) {
    struct Case {
        const char *name;
        const char *work_data;  // a file made under work/ first, or null
        const char *exe_dir;    // relative to the scratch root, or null
        const char *xdg, *home; // environment
        const char *data;       // expected data folder ("@" = scratch root + rest)
        const char *settings;   // expected settings file
    };
    const Case cases[] = {
        {"build folder as the working directory", "data/skarvelin.mod", "prefix/bin",
         "/cfg", "/home/p", "data", "skarvelin.ini"},
        {"a data/ of something else is not ours", "data/notes.txt", "build", "/cfg", "/home/p",
         "@build/data", "@build/skarvelin.ini"},
        {"build folder started from elsewhere", nullptr, "build", "/cfg", "/home/p",
         "@build/data", "@build/skarvelin.ini"},
        {"installed, XDG_CONFIG_HOME set", nullptr, "prefix/bin", "/cfg", "/home/p",
         "@prefix/share/skarvelin", "/cfg/skarvelin/skarvelin.ini"},
        {"installed, no XDG_CONFIG_HOME", nullptr, "prefix/bin", nullptr, "/home/p",
         "@prefix/share/skarvelin", "/home/p/.config/skarvelin/skarvelin.ini"},
        {"installed, empty XDG_CONFIG_HOME", nullptr, "prefix/bin", "", "/home/p",
         "@prefix/share/skarvelin", "/home/p/.config/skarvelin/skarvelin.ini"},
        {"installed, relative XDG_CONFIG_HOME is ignored", nullptr, "prefix/bin", "cfg",
         "/home/p", "@prefix/share/skarvelin", "/home/p/.config/skarvelin/skarvelin.ini"},
    };
    for (const Case &c : cases) {
        if (c.work_data) touch(root / "work" / c.work_data);
        GamePaths paths;
        choose_game_paths(at(c.exe_dir).c_str(), c.xdg, c.home, paths);
        const auto expand = [&](const char *p) {
            return p[0] == '@' ? at(p + 1) : std::string(p);
        };
        EXPECT_TRUE(paths.data_found) << c.name;
        EXPECT_TRUE(paths.settings_saved) << c.name;
        EXPECT_EQ(paths.data_folder, expand(c.data)) << c.name;
        EXPECT_EQ(paths.settings_file, expand(c.settings)) << c.name;
        fs::remove_all(root / "work/data");
    }
}

TEST_F(PathsFixture, NoConfigFolderMeansSavesFailNotTheWorkingDirectory) {
    const char *homes[] = {nullptr, "", "relative/home"};
    for (const char *home : homes) {
        GamePaths paths;
        choose_game_paths(at("prefix/bin").c_str(), nullptr, home, paths);
        EXPECT_TRUE(paths.data_found);
        EXPECT_FALSE(paths.settings_saved) << (home ? home : "(unset)");
        // Absolute, and a folder nobody (root included) can make.
        EXPECT_EQ(paths.settings_file[0], '/');
        EXPECT_FALSE(make_parent_folder(paths.settings_file));
    }
}

TEST_F(PathsFixture, NoDataAnywhereNamesEveryFolderLookedIn) {
    GamePaths paths;
    choose_game_paths(at("lonely/bin").c_str(), "/cfg", "/home/p", paths);
    EXPECT_FALSE(paths.data_found);
    EXPECT_NE(std::string(paths.looked_in[0]).find("data"), std::string::npos);
    EXPECT_EQ(paths.looked_in[1], at("lonely/bin/data"));
    EXPECT_EQ(paths.looked_in[2], at("lonely/share/skarvelin"));

    choose_game_paths(nullptr, "/cfg", "/home/p", paths);  // the system hid the binary
    EXPECT_FALSE(paths.data_found);
    EXPECT_STREQ(paths.looked_in[1], "");
}

TEST_F(PathsFixture, MakeParentFolderMakesTheWholePathOnce) {
    const std::string file = at("home/.config/skarvelin/skarvelin.ini");
    ASSERT_TRUE(make_parent_folder(file.c_str()));
    EXPECT_TRUE(fs::is_directory(at("home/.config/skarvelin")));
    EXPECT_EQ(fs::status(at("home/.config/skarvelin")).permissions() & fs::perms::all,
              fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(file));  // the folder only; the save writes the file
    EXPECT_TRUE(make_parent_folder(file.c_str()));  // already there
    EXPECT_TRUE(make_parent_folder("skarvelin.ini"));  // the working directory

    touch(root / "blocked");  // a file where a folder should go
    errno = 0;
    EXPECT_FALSE(make_parent_folder(at("blocked/skarvelin/skarvelin.ini").c_str()));
    EXPECT_EQ(errno, ENOTDIR);
}

TEST_F(PathsFixture, FirstSaveMakesTheConfigFolder) {
    const std::string saved = settings_file_path();
    const std::string file = at("xdg/skarvelin/skarvelin.ini");
    use_settings_file(file.c_str());
    set_config_int("user", "mus", 70);
    EXPECT_TRUE(save_settings());
    EXPECT_TRUE(fs::is_regular_file(file));
    use_settings_file(saved.c_str());
}

TEST(DataFolder, TablePathsMapIntoTheChosenFolder) {
    const std::string saved = data_folder();
    use_data_folder("data");
    EXPECT_STREQ(data_file("data/ship_strip.png"), "data/ship_strip.png");  // as always
    EXPECT_STREQ(data_file("./data/skarvelin.mod"), "data/skarvelin.mod");
    use_data_folder("/opt/games/share/skarvelin");
    EXPECT_STREQ(data_file("data/boss.png"), "/opt/games/share/skarvelin/boss.png");
    EXPECT_STREQ(data_file("./data/skarvelin.mod"), "/opt/games/share/skarvelin/skarvelin.mod");
    use_data_folder(saved.c_str());
}

// Runs parse_options on a command line; returns its request, and what it printed.
OptionRequest parse(std::vector<std::string> args, std::string *printed = nullptr) {
    args.insert(args.begin(), "skarvelin");
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    optind = 0;
    opterr = 0;
    testing::internal::CaptureStdout();
    const OptionRequest r = parse_options(static_cast<int>(args.size()), argv.data());
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed) *printed = out;
    return r;
}

TEST(CommandLine, HelpAndVersionAreAskedForOthersStillIgnored) {
    EXPECT_EQ(parse({"--help"}), OPTIONS_HELP);
    EXPECT_EQ(parse({"--version"}), OPTIONS_VERSION);
    EXPECT_EQ(parse({"--version", "--help"}), OPTIONS_HELP);  // help says more
    EXPECT_EQ(parse({"--bogus", "-Q"}), OPTIONS_PLAY);
    std::string printed;
    EXPECT_EQ(parse({"--nonsense", "-N"}, &printed), OPTIONS_PLAY);
    EXPECT_EQ(printed, "No Aliens\n");  // the options after it still count
}

TEST(CommandLine, UsageNamesEveryOptionAndVersionIsTheProjects) {
    testing::internal::CaptureStdout();
    print_usage();
    const std::string usage = testing::internal::GetCapturedStdout();
    for (const char *opt : {"-L n", "-V n", "-S ", "-F ", "-U ", "-N ", "-R file", "-P file",
                            "--help", "--version"})
        EXPECT_NE(usage.find(std::string("  ") + opt), std::string::npos) << opt;
    testing::internal::CaptureStdout();
    print_version();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("skarvelin ") + SKARVELIN_VERSION + "\n");
}

} // namespace

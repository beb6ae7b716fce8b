// Windows' own file rules: a save replaces the whole file or leaves the old
// one, in folders whose names are not ASCII; folders are made down from a
// drive; the settings of an installed game go to the application data folder
// and a copy unpacked from the zip keeps them beside its .exe.
#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <windows.h>

#include "platform/folders.h"
#include "platform/safe_write.h"
#include "platform/small_file.h"
#include "platform/user_folders.h"
#include "platform/wide_text_windows.h"
#include "shell/paths.h"

namespace fs = std::filesystem;

namespace {

// A name or path written in UTF-8, as a path Windows takes.
fs::path named(const std::string &utf8) { return fs::path(wide_from_utf8(utf8.c_str())); }

// A scratch folder under the user's temporary folder, named as a player in
// Oslo or Lyon might name one, removed after each test.
struct WindowsFiles : testing::Test {
    fs::path root;
    void SetUp() override {
        root = fs::temp_directory_path() / named("skarvelin-Zoë's files-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code ignored;
        for (const auto &entry : fs::recursive_directory_iterator(root, ignored))
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }
    // The path as the game names it: UTF-8 with forward slashes.
    static std::string utf8(const fs::path &p) { return utf8_from_wide(p.wstring().c_str()); }
    static std::string read(const fs::path &p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write(const fs::path &p, const std::string &text) { std::ofstream(p, std::ios::binary) << text; }
    // The names in folder, sorted.
    std::vector<std::string> names(const fs::path &folder) const {
        std::vector<std::string> out;
        for (const auto &entry : fs::directory_iterator(folder)) out.push_back(utf8(entry.path().filename()));
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(WindowsFiles, SaveReplacesTheWholeFileAndLeavesNothingBeside) {
    const fs::path file = root / named("réglages.ini");
    // Files that merely look like ours are the player's and stay.
    write(root / named("réglages.ini.tmp-000000"), "mine");
    write(root / named("réglages.ini.tmp"), "mine too");
    const std::string first(70000, 'a'), second = "[score]\r\nhigh = 5\r\n";
    ASSERT_EQ(write_file_atomically(utf8(file).c_str(), first.data(), first.size()), 0) << "a new file";
    EXPECT_EQ(read(file), first);
    ASSERT_EQ(write_file_atomically(utf8(file).c_str(), second.data(), second.size()), 0) << "over the old one";
    EXPECT_EQ(read(file), second);
    const std::vector<std::string> want = {"réglages.ini", "réglages.ini.tmp", "réglages.ini.tmp-000000"};
    EXPECT_EQ(names(root), want);
    EXPECT_EQ(read(root / named("réglages.ini.tmp-000000")), "mine");
}

TEST_F(WindowsFiles, RefusedSaveLeavesTheOldFileAndNoTemporaryFile) {
    fs::create_directories(root / "folder.ini");
    struct Case {
        const char *what;
        fs::path target;
        int err;
    };
    const Case cases[] = {
        {"a folder in the file's place", root / "folder.ini", EISDIR},
        {"a folder that does not exist", root / "missing" / "x.ini", ENOENT},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(write_file_atomically(utf8(c.target).c_str(), "new", 3), c.err) << c.what;
        EXPECT_EQ(check_file_writable(utf8(c.target).c_str()), c.err) << c.what;
    }
    // A file marked read-only is the player's to keep as it is: refused,
    // unchanged and still marked (Wine, unlike Windows, would replace it and
    // drop the mark), and the refusal says why.
    const fs::path kept = root / "kept.ini";
    write(kept, "old");
    SetFileAttributesW(kept.wstring().c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(write_file_atomically(utf8(kept).c_str(), "new", 3), SAFE_WRITE_READ_ONLY);
    EXPECT_EQ(read(kept), "old");
    EXPECT_NE(GetFileAttributesW(kept.wstring().c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_STREQ(save_error_text(SAFE_WRITE_READ_ONLY), "It is marked read-only, so it is left as it is");
    EXPECT_STREQ(save_error_text(EISDIR), "A folder has its name");
    SetFileAttributesW(kept.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);  // so the fixture can remove it
    const std::vector<std::string> want = {"folder.ini", "kept.ini"};
    EXPECT_EQ(names(root), want);
}

TEST_F(WindowsFiles, ParentFoldersAreMadeFromTheDriveDown) {
    const std::string deep = utf8(root / named("Données") / "a" / "b" / "skarvelin.ini");
    ASSERT_TRUE(make_parent_folder(deep.c_str()));
    EXPECT_TRUE(fs::is_directory(root / named("Données") / "a" / "b"));
    EXPECT_TRUE(make_parent_folder(deep.c_str())) << "already there";
    // Backslashes, as %APPDATA% is written.
    std::string back = utf8(root / "c" / "d" / "x.ini");
    for (char &ch : back)
        if (ch == '/') ch = '\\';
    ASSERT_TRUE(make_parent_folder(back.c_str()));
    EXPECT_TRUE(fs::is_directory(root / "c" / "d"));
    EXPECT_TRUE(make_parent_folder("C:/x.ini")) << "a drive's root is never made";
    write(root / "plain", "x");
    errno = 0;
    EXPECT_FALSE(make_parent_folder(utf8(root / "plain" / "sub" / "x.ini").c_str())) << "through a file";
    EXPECT_EQ(errno, ENOTDIR);
}

TEST_F(WindowsFiles, InstalledGameKeepsSettingsInTheApplicationDataFolder) {
    // The installer's layout: bin\skarvelin.exe and share\skarvelin\ beside
    // it; a copy from the zip: skarvelin.exe with data\ beside it.
    fs::create_directories(root / "Programs" / "Skarvelin" / "share" / "skarvelin");
    fs::create_directories(root / "Programs" / "Skarvelin" / "bin");
    write(root / "Programs" / "Skarvelin" / "share" / "skarvelin" / "skarvelin.mod", "x");
    fs::create_directories(root / "zip" / "data");
    write(root / "zip" / "data" / "skarvelin.mod", "x");
    const std::string app_data = utf8(root / "Roaming");
    const fs::path before = fs::current_path();
    fs::current_path(root);  // no data\ in the working folder
    GamePaths installed, portable, nowhere;
    choose_game_paths(utf8(root / "Programs" / "Skarvelin" / "bin").c_str(), app_data.c_str(), nullptr, installed);
    choose_game_paths(utf8(root / "zip").c_str(), app_data.c_str(), nullptr, portable);
    choose_game_paths(utf8(root / "Programs" / "Skarvelin" / "bin").c_str(), "Roaming", nullptr, nowhere);
    fs::current_path(before);
    ASSERT_TRUE(installed.data_found);
    EXPECT_EQ(std::string(installed.settings_file), app_data + "/Skarvelin/skarvelin.ini");
    EXPECT_TRUE(installed.settings_saved);
    ASSERT_TRUE(portable.data_found);
    EXPECT_EQ(std::string(portable.settings_file), utf8(root / "zip") + "/skarvelin.ini");
    EXPECT_FALSE(nowhere.settings_saved) << "a relative APPDATA names no folder";
    // Its saves fail, saying why, and make no folder anywhere (a
    // "\dev\null\" was made on the current drive).
    fs::current_path(root);
    EXPECT_FALSE(make_parent_folder(nowhere.settings_file));
    EXPECT_NE(write_file_atomically(nowhere.settings_file, "x", 1), 0);
    fs::current_path(before);
    EXPECT_EQ(std::string(nowhere.settings_file), "<APPDATA names no folder>/skarvelin.ini");
    const std::vector<std::string> want = {"Programs", "zip"};
    EXPECT_EQ(names(root), want);
}

TEST(WindowsFolders, ApplicationDataFolderMustBeAbsolute) {
    struct Case {
        const char *app_data;
        const char *folder;  // null: none
    };
    const Case cases[] = {
        {"C:\\Users\\Zoë\\AppData\\Roaming", "C:\\Users\\Zoë\\AppData\\Roaming/Skarvelin"},
        {"D:/profiles/ana", "D:/profiles/ana/Skarvelin"},
        {"\\\\server\\profiles\\ana", "\\\\server\\profiles\\ana/Skarvelin"},
        {"AppData\\Roaming", nullptr},
        {"C:", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case &c : cases) {
        char out[PATH_CHARS];
        const bool found = user_settings_folder(c.app_data, nullptr, out, sizeof out);
        EXPECT_EQ(found, c.folder != nullptr) << (c.app_data ? c.app_data : "(unset)");
        if (found && c.folder) {
            EXPECT_STREQ(out, c.folder);
        }
    }
}

TEST(WindowsFolders, RunningBinaryFolderHoldsTheTestsAndUsesForwardSlashes) {
    char folder[PATH_CHARS];
    ASSERT_TRUE(running_binary_folder(folder, sizeof folder));
    EXPECT_EQ(std::string(folder).find('\\'), std::string::npos) << folder;
    EXPECT_TRUE(fs::exists(fs::path(wide_from_utf8(folder)) / "unit_tests.exe")) << folder;
    char tiny[4];
    EXPECT_FALSE(running_binary_folder(tiny, sizeof tiny)) << "a buffer too small says so";
}


// The settings file's reader in a folder whose name is not ASCII: a file up
// to the limit whole, one byte more refused unread, a folder and a missing
// file read as empty.
TEST_F(WindowsFiles, SmallFilesAreReadWholeAndLargeOnesRefused) {
    const fs::path small = root / named("réglages.ini"), large = root / named("grössere.ini");
    write(small, std::string(100, 'a'));
    write(large, std::string(101, 'b'));
    std::string bytes = "left over";
    EXPECT_EQ(read_small_file(utf8(small).c_str(), 100, bytes), 0);
    EXPECT_EQ(bytes, std::string(100, 'a'));
    EXPECT_EQ(read_small_file(utf8(large).c_str(), 100, bytes), SMALL_FILE_TOO_LARGE);
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(read_small_file(utf8(root).c_str(), 100, bytes), 0);
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(read_small_file(utf8(root / "missing.ini").c_str(), 100, bytes), 0);
}

} // namespace

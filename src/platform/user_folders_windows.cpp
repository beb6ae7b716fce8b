// The running binary's folder and the user's settings folder, on Windows:
// names asked of the system in UTF-16 and handed on in UTF-8.
#include "platform/user_folders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <windows.h>

#include "platform/wide_text_windows.h"

namespace {

constexpr const char *CONFIG_SUBFOLDER = "Skarvelin";  // ours inside the application data folder

// Whether text is an absolute Windows path: "C:/..." or "C:\...", or a share.
bool is_absolute(const char *text) {
    if (!text || !text[0]) return false;
    if ((text[0] == '\\' || text[0] == '/') && (text[1] == '\\' || text[1] == '/')) return true;
    return text[1] == ':' && (text[2] == '\\' || text[2] == '/');
}

std::string app_data;  // APPDATA in UTF-8, as config_home_setting last read it

} // namespace

bool running_binary_folder(char *out, size_t size) {
    wchar_t wide[32768];
    const DWORD n = GetModuleFileNameW(nullptr, wide, sizeof wide / sizeof wide[0]);
    if (n == 0 || n >= sizeof wide / sizeof wide[0]) return false;
    const std::string path = utf8_from_wide(wide);
    const size_t last = path.rfind('/');
    if (last == std::string::npos || path.size() >= size) return false;
    snprintf(out, size, "%s", path.substr(0, last).c_str());
    return true;
}

// An installed game keeps its settings in <APPDATA>/Skarvelin; home is not
// used (Windows names the application data folder itself).
bool user_settings_folder(const char *config_home, const char *, char *out, size_t size) {
    if (!is_absolute(config_home)) return false;
    const int n = snprintf(out, size, "%s/%s", config_home, CONFIG_SUBFOLDER);
    return n >= 0 && static_cast<size_t>(n) < size;
}

const char *config_home_setting() {
    const wchar_t *wide = _wgetenv(L"APPDATA");
    if (!wide || !wide[0]) return nullptr;
    app_data = utf8_from_wide(wide);
    return app_data.c_str();
}

const char *home_setting() { return nullptr; }

const char *settings_places_text() {
    return "%APPDATA%\\Skarvelin\\skarvelin.ini (installed game), or\n"
           "skarvelin.ini beside skarvelin.exe (a copy unpacked from the zip).\n";
}

const char *no_settings_folder_text() {
    return "APPDATA names no folder: settings will not be saved";
}

// Windows takes no '<' or '>' in a name, so no folder of this name is ever
// made, and the save's line names the situation.
const char *unsaveable_settings_file() { return "<APPDATA names no folder>/skarvelin.ini"; }

namespace {

constexpr size_t WINDOWS_PATH_LIMIT = 259;  // MAX_PATH less its terminator
// The most a path the game opens adds to its folder's: an installed copy's
// ../share/skarvelin/ beside bin/ (13 more) and the longest name in data
// (20), with a few to spare.
constexpr size_t LONGEST_DATA_PATH = 36;
std::string too_long_text;  // folder_too_long_text's last answer

} // namespace

const char *folder_too_long_text(const char *folder) {
    const size_t length = strlen(folder);
    if (length + LONGEST_DATA_PATH <= WINDOWS_PATH_LIMIT) return nullptr;
    too_long_text = "The game's folder is " + std::to_string(length) +
                    " characters long, and Windows opens a program's files only within 260:\n"
                    "move the game's folder nearer the drive's root (such as C:\\Games\\Skarvelin).";
    return too_long_text.c_str();
}

// The running binary's folder and the user's settings folder, on Linux.
#include "platform/user_folders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr const char *CONFIG_SUBFOLDER = "skarvelin";  // ours inside the config folder

// Whether text is an absolute path (the only kind the XDG variables may hold).
bool is_absolute(const char *text) { return text && text[0] == '/'; }

} // namespace

bool running_binary_folder(char *out, size_t size) {
    // Through /proc/self/exe, which names the binary wherever it was moved.
    const ssize_t n = readlink("/proc/self/exe", out, size - 1);
    if (n <= 0) return false;
    out[n] = '\0';
    char *last = strrchr(out, '/');
    if (!last) return false;
    *last = '\0';
    if (out[0] == '\0') snprintf(out, size, "/");  // a binary in the root folder
    return true;
}

bool user_settings_folder(const char *config_home, const char *home, char *out, size_t size) {
    int n;
    if (is_absolute(config_home)) n = snprintf(out, size, "%s/%s", config_home, CONFIG_SUBFOLDER);
    else if (is_absolute(home)) n = snprintf(out, size, "%s/.config/%s", home, CONFIG_SUBFOLDER);
    else return false;
    return n >= 0 && static_cast<size_t>(n) < size;
}

const char *config_home_setting() { return getenv("XDG_CONFIG_HOME"); }

const char *home_setting() { return getenv("HOME"); }

const char *settings_places_text() {
    return "$XDG_CONFIG_HOME/skarvelin/skarvelin.ini (installed game), or\n"
           "skarvelin.ini beside data/ (build folder). See skarvelin(6).\n";
}

const char *no_settings_folder_text() {
    return "Neither XDG_CONFIG_HOME nor HOME names a folder: settings will not be saved";
}

// /dev/null is no folder, for root too.
const char *unsaveable_settings_file() { return "/dev/null/skarvelin.ini"; }

// Linux has no limit a folder of the player's reaches.
const char *folder_too_long_text(const char *) { return nullptr; }

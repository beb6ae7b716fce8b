// Where the game finds its data and keeps its settings file.
#include "shell/paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "display/asset_list.h"
#include "platform/data_folder.h"
#include "platform/platform_texts.h"
#include "platform/settings_file.h"
#include "platform/start_failure.h"
#include "platform/user_folders.h"
#include "shell/settings.h"

namespace {

constexpr const char *DATA_MARKER = SKARVELIN_MUSIC_FILE;  // the one file only our data has
constexpr const char *SHARE_FROM_BIN = "share/skarvelin";  // beside bin/ in an install

// Writes "<a>/<b>" into out (PATH_CHARS); false when it does not fit.
bool join(char *out, const char *a, const char *b) {
    return snprintf(out, PATH_CHARS, "%s/%s", a, b) < PATH_CHARS;
}

// The user's settings file in the folder the system names for it (see
// user_settings_folder); false when there is none. Used by
// choose_game_paths for an install.
bool config_settings_file(const char *xdg_config_home, const char *home, char *out) {
    char folder[PATH_CHARS];
    return user_settings_folder(xdg_config_home, home, folder, sizeof folder) &&
           join(out, folder, SETTINGS_FILE);
}

// The prefix of an install whose bin/ is exe_dir: exe_dir without its last part.
void prefix_of(const char *exe_dir, char *out) {
    snprintf(out, PATH_CHARS, "%s", exe_dir);
    char *last = strrchr(out, '/');
    if (last && last != out) *last = '\0';
    else snprintf(out, PATH_CHARS, "/");
}

} // namespace

bool holds_game_data(const char *folder) {
    char marker[PATH_CHARS];
    struct stat st;
    return join(marker, folder, DATA_MARKER) && stat(marker, &st) == 0 && S_ISREG(st.st_mode);
}

void choose_game_paths(const char *exe_dir, const char *xdg_config_home, const char *home,
                       GamePaths &out) {
    memset(&out, 0, sizeof out);
    out.settings_saved = true;
    snprintf(out.looked_in[0], PATH_CHARS, "data (in the working directory)");
    if (holds_game_data("data")) {
        out.data_found = true;
        snprintf(out.data_folder, PATH_CHARS, "data");
        snprintf(out.settings_file, PATH_CHARS, "%s", SETTINGS_FILE);
        return;
    }
    if (!exe_dir || exe_dir[0] == '\0') return;
    if (join(out.looked_in[1], exe_dir, "data") && holds_game_data(out.looked_in[1])) {
        out.data_found = true;
        snprintf(out.data_folder, PATH_CHARS, "%s", out.looked_in[1]);
        join(out.settings_file, exe_dir, SETTINGS_FILE);
        return;
    }
    char prefix[PATH_CHARS];
    prefix_of(exe_dir, prefix);
    if (!join(out.looked_in[2], strcmp(prefix, "/") == 0 ? "" : prefix, SHARE_FROM_BIN) ||
        !holds_game_data(out.looked_in[2]))
        return;
    out.data_found = true;
    snprintf(out.data_folder, PATH_CHARS, "%s", out.looked_in[2]);
    if (!config_settings_file(xdg_config_home, home, out.settings_file)) {
        out.settings_saved = false;
        // With no config folder every save fails and says so, instead of
        // writing into the working directory.
        snprintf(out.settings_file, PATH_CHARS, "%s", unsaveable_settings_file());
    }
}

void find_game_files() {
    char exe_dir[PATH_CHARS];
    const bool known = running_binary_folder(exe_dir, sizeof exe_dir);
    if (const char *too_long = known ? folder_too_long_text(exe_dir) : nullptr) {
        fprintf(stderr, "%s\n", too_long);
        end_start_up("Cannot reach the game's data folder.", too_long);
    }
    GamePaths paths;
    choose_game_paths(known ? exe_dir : nullptr, config_home_setting(), home_setting(), paths);
    if (!paths.data_found) {
        fprintf(stderr, "Cannot find the game's data (%s) in any of:\n", DATA_MARKER);
        for (const char *folder : paths.looked_in)
            if (folder[0]) fprintf(stderr, "  %s\n", folder);
        fputs(platform_texts().no_data_advice, stderr);
        end_start_up("Cannot find the game's data folder.", platform_texts().no_data_advice);
    }
    if (!paths.settings_saved)
        fprintf(stderr, "%s\n", no_settings_folder_text());
    use_data_folder(paths.data_folder);
    use_settings_file(paths.settings_file);
}

// The settings file on disk.
#include "platform/settings_file.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/folders.h"

namespace {

char settings_path[4096] = "skarvelin.ini";  // named by use_settings_file

} // namespace

void use_settings_file(const char *path) {
    snprintf(settings_path, sizeof settings_path, "%s", path);
    set_config_file(settings_path);
}

const char *settings_file_path() { return settings_path; }

bool save_settings() {
    // The config folder is made by the first save, not by merely playing.
    if (!make_parent_folder(settings_path)) {
        fprintf(stderr, "Cannot save settings to %s: %s\n", settings_path, strerror(errno));
        return false;
    }
    flush_config_file();
    return true;
}

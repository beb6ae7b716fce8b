// The settings file on disk.
#include "platform/settings_file.h"

#include <allegro.h>

#include <cstdio>

namespace {

char settings_path[4096] = "skarvelin.ini";  // named by use_settings_file

} // namespace

void use_settings_file(const char *path) {
    snprintf(settings_path, sizeof settings_path, "%s", path);
    set_config_file(settings_path);
}

const char *settings_file_path() { return settings_path; }

bool save_settings() {
    flush_config_file();
    return true;
}

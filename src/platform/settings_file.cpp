// The settings file on disk.
#include "platform/settings_file.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/folders.h"
#include "platform/safe_write.h"

namespace {

char settings_path[4096] = "";  // named by use_settings_file; "" = memory only

// Adds one "name = value" line as the library writes it. Called by
// append_section.
void append_entry(std::string &text, const char *section, const char *name) {
    text += name;
    text += " = ";
    text += get_config_string(section, name, "");
    text += '\n';
}

// Adds the keys of one section (nullptr: the keys outside any section).
// Called by settings_text.
void append_section(std::string &text, const char *section) {
    const char **names = nullptr;
    const int n = list_config_entries(section, &names);
    for (int i = 0; i < n; i++) {
        if (names[i][0] != '#') append_entry(text, section, names[i]);
    }
    free_config_entries(&names);
}

// The whole file at path, or "" when it is missing or cannot be read (the
// library reads those as empty too). Called by hold_settings_in_memory.
std::string read_whole_file(const char *path) {
    std::string bytes;
    FILE *f = fopen(path, "rb");
    if (!f) return bytes;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    const bool failed = ferror(f) != 0;
    fclose(f);
    if (failed) bytes.clear();
    return bytes;
}

} // namespace

void use_settings_file(const char *path) {
    snprintf(settings_path, sizeof settings_path, "%s", path);
    set_config_file(settings_path);
}

void hold_settings_in_memory() {
    const std::string bytes = read_whole_file(settings_path);
    set_config_data(bytes.data(), static_cast<int>(bytes.size()));
}

void use_settings_in_memory() {
    settings_path[0] = '\0';
    set_config_data("", 0);
}

const char *settings_file_path() { return settings_path; }

std::string settings_text() {
    std::string text;
    append_section(text, nullptr);
    const char **sections = nullptr;
    const int n = list_config_sections(&sections);
    for (int i = 0; i < n; i++) {
        // The library lists sections with their brackets: "[user]".
        const char *name = sections[i];
        if (name[0] == '[' && name[1] == '#') continue;
        if (!text.empty()) text += '\n';
        text += name;
        text += '\n';
        append_section(text, name);
    }
    free_config_entries(&sections);
    return text;
}

bool save_settings() {
    if (settings_path[0] == '\0') return true;
    // The config folder is made by the first save, not by merely playing.
    if (!make_parent_folder(settings_path)) {
        fprintf(stderr, "Cannot save settings to %s: %s\n", settings_path, strerror(errno));
        return false;
    }
    const std::string text = settings_text();
    const int err = write_file_atomically(settings_path, text.data(), text.size());
    if (err == 0) return true;
    fprintf(stderr, "Cannot save settings to %s: %s\n", settings_path, strerror(err));
    return false;
}

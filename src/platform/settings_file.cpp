// The settings file on disk.
#include "platform/settings_file.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/folders.h"
#include "platform/safe_write.h"
#include "platform/small_file.h"

namespace {

char settings_path[4096] = "";  // named by use_settings_file; "" = memory only
// The file was there but could not be read: it may hold the player's best
// scores, so nothing is written over it for the rest of the run.
bool settings_unreadable = false;
std::string unread_reason;      // why it could not be read, for the save's message
std::string saved_text;         // settings_text() as the file on disk holds it...
bool saved_text_known = false;  // ... once read or written; until then every save writes
std::string last_failure;       // the last "Cannot save" line said, so it is said once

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

// Says a failed save on stderr, unless the very same line was the last said:
// a save that keeps failing for one reason is told once, not at every exit.
void say_save_failure(const char *reason) {
    std::string line = std::string("Cannot save settings to ") + settings_path + ": " + reason + "\n";
    if (line == last_failure) return;
    last_failure = line;
    fputs(line.c_str(), stderr);
}

// Why a settings file could not be read, in words: an errno's text, or one
// of read_small_file's own refusals. Called by hold_settings_in_memory.
std::string read_failure_text(int status) {
    if (status == SMALL_FILE_NOT_REGULAR) return "not a regular file";
    if (status == SMALL_FILE_TOO_LARGE)
        return "larger than " + std::to_string(MAX_SETTINGS_BYTES) + " bytes";
    return strerror(status);
}

} // namespace

void use_settings_file(const char *path) {
    snprintf(settings_path, sizeof settings_path, "%s", path);
    settings_unreadable = false;
    saved_text_known = false;
    last_failure.clear();
    // The library reads the file too as it starts (its own sections), and
    // would wait for ever on a named pipe and parse a huge file line by line
    // in a time that grows with the square of its lines. It is handed the
    // file only when ours would read it; otherwise a name no file has.
    std::string bytes;
    set_config_file(read_small_file(settings_path, MAX_SETTINGS_BYTES, bytes) == 0 ? settings_path
                                                                                  : "");
}

void hold_settings_in_memory() {
    std::string bytes;
    const int err = read_small_file(settings_path, MAX_SETTINGS_BYTES, bytes);
    if (err != 0) {
        const std::string why = read_failure_text(err);
        settings_unreadable = true;
        unread_reason = "it could not be read (" + why + "), so it is left as it was";
        fprintf(stderr, "Cannot read settings from %s: %s\n", settings_path, why.c_str());
    }
    set_config_data(bytes.data(), static_cast<int>(bytes.size()));
    saved_text = settings_text();
    saved_text_known = true;
}

void use_settings_in_memory() {
    settings_path[0] = '\0';
    settings_unreadable = false;
    last_failure.clear();
    set_config_data("", 0);
    saved_text_known = false;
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
    const std::string text = settings_text();
    if (saved_text_known && text == saved_text) return true;  // the file already holds it
    if (settings_unreadable) {
        say_save_failure(unread_reason.c_str());
        return false;
    }
    // The config folder is made by the first save, not by merely playing.
    if (!make_parent_folder(settings_path)) {
        say_save_failure(strerror(errno));
        return false;
    }
    const int err = write_file_atomically(settings_path, text.data(), text.size());
    if (err != 0) {
        say_save_failure(save_error_text(err));
        return false;
    }
    saved_text = text;
    saved_text_known = true;
    last_failure.clear();
    return true;
}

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

// How the file on disk is written: an editor may have saved it with a
// byte-order mark, in UTF-16, or with Windows' line ends, and it goes back in
// the form it came in.
enum class TextEncoding { UTF8, UTF8_BOM, UTF16_LE, UTF16_BE };
struct TextForm {
    TextEncoding encoding;
    bool crlf;  // lines end with CR LF
};
TextForm file_form = {TextEncoding::UTF8, false};

constexpr char UTF8_BOM[] = "\xEF\xBB\xBF";

void (*settings_merger)(const std::string &) = nullptr;  // the shell's, run before a save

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

constexpr int SMALL_FILE_NOT_TEXT = -100;      // UTF-16 by its mark, but damaged
constexpr int SMALL_FILE_NOT_SETTINGS = -101;  // bytes no text file holds

// Why a settings file could not be read, in words: an errno's text, or one
// of the reading's own refusals. Called by hold_settings_in_memory.
std::string read_failure_text(int status) {
    if (status == SMALL_FILE_NOT_REGULAR) return "not a regular file";
    if (status == SMALL_FILE_TOO_LARGE)
        return "larger than " + std::to_string(MAX_SETTINGS_BYTES) + " bytes";
    if (status == SMALL_FILE_NOT_TEXT) return "damaged UTF-16 text";
    if (status == SMALL_FILE_NOT_SETTINGS) return "not a settings text (it holds control bytes)";
    return strerror(status);
}

// Appends code point c as UTF-8. Called by utf16_to_utf8.
void append_utf8(std::string &out, unsigned c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 bytes after the byte-order mark to UTF-8; false for an odd length
// or a lone surrogate. Called by decode_settings.
bool utf16_to_utf8(const std::string &bytes, size_t from, bool big_endian, std::string &out) {
    out.clear();
    if ((bytes.size() - from) % 2 != 0) return false;
    auto unit = [&](size_t at) {
        const unsigned a = static_cast<unsigned char>(bytes[at]);
        const unsigned b = static_cast<unsigned char>(bytes[at + 1]);
        return big_endian ? a << 8 | b : b << 8 | a;
    };
    for (size_t at = from; at < bytes.size(); at += 2) {
        unsigned c = unit(at);
        if (c >= 0xDC00 && c <= 0xDFFF) return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (at + 2 >= bytes.size()) return false;
            const unsigned low = unit(at + 2);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            at += 2;
        }
        append_utf8(out, c);
    }
    return true;
}

// Appends code point c as UTF-16 in the given byte order. Called by encode_settings.
void append_utf16(std::string &out, unsigned c, bool big_endian) {
    auto put = [&](unsigned u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += big_endian ? hi : lo;
        out += big_endian ? lo : hi;
    };
    if (c < 0x10000) {
        put(c);
    } else {
        put(0xD800 + ((c - 0x10000) >> 10));
        put(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

// The next code point of UTF-8 text at `at`, stepping past it; a byte that
// starts no valid sequence stands for itself (Latin-1), so nothing is lost.
// Called by encode_settings.
unsigned next_code_point(const std::string &text, size_t &at) {
    const unsigned char first = static_cast<unsigned char>(text[at]);
    const int extra = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    if (extra > 0 && at + extra < text.size()) {
        unsigned c = first & (0x3F >> extra);
        bool valid = true;
        for (int i = 1; i <= extra; i++) {
            const unsigned char next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) valid = false;
            c = c << 6 | (next & 0x3F);
        }
        if (valid) {
            at += static_cast<size_t>(extra) + 1;
            return c;
        }
    }
    at++;
    return first;
}

// The text the library is handed, from the file's bytes, noting the file's
// form; false when the bytes say UTF-16 but are not. Called by
// hold_settings_in_memory.
bool decode_settings(const std::string &bytes, std::string &text, TextForm &form) {
    form = {TextEncoding::UTF8, false};
    const auto starts = [&](const char *mark, size_t n) { return bytes.compare(0, n, mark, n) == 0; };
    if (starts("\xFF\xFE", 2)) {
        form.encoding = TextEncoding::UTF16_LE;
        if (!utf16_to_utf8(bytes, 2, false, text)) return false;
    } else if (starts("\xFE\xFF", 2)) {
        form.encoding = TextEncoding::UTF16_BE;
        if (!utf16_to_utf8(bytes, 2, true, text)) return false;
    } else if (starts(UTF8_BOM, 3)) {
        form.encoding = TextEncoding::UTF8_BOM;
        text = bytes.substr(3);
    } else {
        text = bytes;
    }
    form.crlf = text.find("\r\n") != std::string::npos;
    return true;
}

// The file's bytes for the text the library holds, in the file's form.
// Called by save_settings.
std::string encode_settings(const std::string &text, const TextForm &form) {
    std::string lines;
    for (char c : text) {
        if (c == '\n' && form.crlf) lines += '\r';
        lines += c;
    }
    switch (form.encoding) {
    case TextEncoding::UTF8:
        return lines;
    case TextEncoding::UTF8_BOM:
        return UTF8_BOM + lines;
    case TextEncoding::UTF16_LE:
    case TextEncoding::UTF16_BE: {
        const bool big = form.encoding == TextEncoding::UTF16_BE;
        std::string out;
        append_utf16(out, 0xFEFF, big);
        for (size_t at = 0; at < lines.size();) append_utf16(out, next_code_point(lines, at), big);
        return out;
    }
    }
    return lines;
}

// Whether decoded text can be a settings file: no control byte but tab and
// the line ends. Bytes above 127 are allowed, valid UTF-8 or not: an editor
// may have saved a letter in its own code page. Called by read_settings_text.
bool looks_like_text(const std::string &text) {
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0x7F) return false;
    }
    return true;
}

// Reads and decodes the settings file: 0 and its text and form, or why not
// (an errno or one of the refusals above). Called by use_settings_file,
// hold_settings_in_memory and merge_file_on_disk.
int read_settings_text(std::string &text, TextForm &form) {
    std::string bytes;
    const int err = read_small_file(settings_path, MAX_SETTINGS_BYTES, bytes);
    if (err != 0) return err;
    if (!decode_settings(bytes, text, form)) return SMALL_FILE_NOT_TEXT;
    return looks_like_text(text) ? 0 : SMALL_FILE_NOT_SETTINGS;
}

} // namespace

void use_settings_file(const char *path) {
    snprintf(settings_path, sizeof settings_path, "%s", path);
    file_form = {TextEncoding::UTF8, false};
    settings_unreadable = false;
    saved_text_known = false;
    last_failure.clear();
    // The library reads the file too as it starts (its own sections), and
    // would wait for ever on a named pipe and parse a huge file line by line
    // in a time that grows with the square of its lines, and junk into keys
    // of junk. It is handed the file only when ours would read it;
    // otherwise a name no file has.
    std::string text;
    TextForm form;
    set_config_file(read_settings_text(text, form) == 0 ? settings_path : "");
}

void hold_settings_in_memory() {
    std::string text;
    const int err = read_settings_text(text, file_form);
    if (err != 0) {
        const std::string why = read_failure_text(err);
        settings_unreadable = true;
        unread_reason = "it could not be read (" + why + "), so it is left as it was";
        fprintf(stderr, "Cannot read settings from %s: %s\n", settings_path, why.c_str());
        text.clear();
        file_form = {TextEncoding::UTF8, false};
    }
    set_config_data(text.data(), static_cast<int>(text.size()));
    saved_text = settings_text();
    saved_text_known = true;
}

void use_settings_in_memory() {
    settings_path[0] = '\0';
    file_form = {TextEncoding::UTF8, false};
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

namespace {

// Hands the merger the file's text when another writer changed it since this
// copy last read or wrote it. Called by save_settings.
void merge_file_on_disk() {
    if (!settings_merger || settings_unreadable || !saved_text_known) return;
    std::string on_disk;
    TextForm form;
    if (read_settings_text(on_disk, form) != 0) return;
    // The library's own layout of it, comparable with what this copy saved.
    push_config_state();
    set_config_data(on_disk.data(), static_cast<int>(on_disk.size()));
    const std::string disk_text = settings_text();
    pop_config_state();
    if (disk_text != saved_text) settings_merger(disk_text);
}

} // namespace

void set_settings_merger(void (*merger)(const std::string &)) { settings_merger = merger; }

bool save_settings() {
    if (settings_path[0] == '\0') return true;
    merge_file_on_disk();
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
    const std::string bytes = encode_settings(text, file_form);
    const int err = write_file_atomically(settings_path, bytes.data(), bytes.size());
    if (err != 0) {
        say_save_failure(save_error_text(err));
        return false;
    }
    saved_text = text;
    saved_text_known = true;
    last_failure.clear();
    return true;
}

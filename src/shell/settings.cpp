// The settings file: checked values (a score or level stored with a check
// value over its digits, so a hand edit reads as 0) and the user settings.
#include "shell/settings.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <allegro.h>

#include "alien/level_table.h"
#include "audio/music.h"
#include "platform/input.h"

namespace {

// The check's constants; writer and reader must agree, and stored files rely
// on them, so they never change.
constexpr uint32_t CHECK_K = 40503;  // multiplier of the text length
constexpr uint32_t CHECK_M = 65521;  // modulus, below 2^16
constexpr int CHECK_TEXT_SIZE = 64;  // the digits before the colon, with terminator
constexpr const char *HALL_SECTION = "hall";  // keys "1".."10", best first

// The checked text of a stored value: the text before the colon when its
// check matches, else false. Called by the checked reads.
bool checked_text(const char *stored, char (&text)[CHECK_TEXT_SIZE]) {
    if (!stored) return false;
    unsigned check = 0;
    // A text longer than the buffer stops the scan before the colon, so it
    // fails the match.
    if (sscanf(stored, "\"%63[^:]:%x", text, &check) != 2) return false;
    return score_check(text) == check;
}

// Whether a text is exactly three capital letters. Called by parse_hall_entry.
bool three_capitals(const char *text) {
    for (int i = 0; i < INITIALS_LEN; i++) {
        if (text[i] < 'A' || text[i] > 'Z') return false;
    }
    return text[INITIALS_LEN] == '\0';
}

// The decimal text as an int, saturating instead of overflowing.
int bounded_atoi(const char *text) {
    long long v = strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

uint32_t score_check(const char *text) {
    uint32_t len = static_cast<uint32_t>(strlen(text));
    uint32_t sum = 0;
    for (uint32_t i = 0; i < len; i++) {
        uint32_t c = static_cast<unsigned char>(text[i]);
        sum += (c * i + CHECK_K * len) % CHECK_M;
    }
    return sum;
}

int read_checked_value(const char *section, const char *key) {
    char text[CHECK_TEXT_SIZE];
    if (!checked_text(get_config_string(section, key, "0"), text)) return 0;
    return bounded_atoi(text);
}

void write_checked_value(const char *section, const char *key, int n) {
    char text[16];
    snprintf(text, sizeof text, "%d", n);
    char value[CHECK_TEXT_SIZE];
    snprintf(value, sizeof value, "\"%s:%x\"", text, score_check(text));
    set_config_string(section, key, value);
}

void format_hall_entry(const HallEntry &entry, char *out, size_t size) {
    char text[CHECK_TEXT_SIZE];
    snprintf(text, sizeof text, "%d/%d/%.3s", entry.score, entry.level, entry.initials);
    snprintf(out, size, "\"%s:%x\"", text, score_check(text));
}

bool parse_hall_entry(const char *stored, HallEntry &entry) {
    char text[CHECK_TEXT_SIZE];
    if (!checked_text(stored, text)) return false;
    long long score = -1;
    int level = 0, used = 0;
    char initials[CHECK_TEXT_SIZE] = "";
    if (sscanf(text, "%lld/%d/%63[A-Z]%n", &score, &level, initials, &used) != 3) return false;
    if (text[used] != '\0' || score < 0 || score > INT_MAX || level < 1 || level > NUM_LEVELS ||
        !three_capitals(initials)) {
        return false;
    }
    entry.score = static_cast<int>(score);
    entry.level = level;
    snprintf(entry.initials, sizeof entry.initials, "%s", initials);
    return true;
}

namespace {

// The hall as the configuration in memory holds it. Called by read_hall and
// the merge of a file another copy saved.
HallTable hall_in_config() {
    HallTable table = {};
    for (int i = 0; i < HALL_SIZE; i++) {
        char key[8];
        snprintf(key, sizeof key, "%d", i + 1);
        HallEntry entry;
        if (parse_hall_entry(get_config_string(HALL_SECTION, key, nullptr), entry)) {
            hall_insert(table, entry);
        }
    }
    return table;
}

// Stores a hall in the configuration in memory. Called by write_hall and the merge.
void put_hall_in_config(const HallTable &table) {
    for (int i = 0; i < HALL_SIZE; i++) {
        char key[8];
        snprintf(key, sizeof key, "%d", i + 1);
        if (i < table.count) {
            char value[CHECK_TEXT_SIZE + 16];
            format_hall_entry(table.entries[i], value, sizeof value);
            set_config_string(HALL_SECTION, key, value);
        } else {
            set_config_string(HALL_SECTION, key, nullptr);  // no such key in the file
        }
    }
}

// How many entries of a table are this very game (score, level, initials).
int copies_of(const HallTable &table, const HallEntry &entry) {
    int n = 0;
    for (int i = 0; i < table.count; i++) {
        const HallEntry &e = table.entries[i];
        if (e.score == entry.score && e.level == entry.level &&
            strcmp(e.initials, entry.initials) == 0) {
            n++;
        }
    }
    return n;
}

} // namespace

void read_hall() { hall = hall_in_config(); }

void write_hall() { put_hall_in_config(hall); }

void merge_saved_results(const std::string &text_on_disk) {
    push_config_state();
    set_config_data(text_on_disk.data(), static_cast<int>(text_on_disk.size()));
    const int high = read_checked_value("score", "high");
    const int level = read_checked_value("score", "level");
    const HallTable theirs = hall_in_config();
    pop_config_state();
    if (high > read_checked_value("score", "high")) write_checked_value("score", "high", high);
    if (level > read_checked_value("score", "level")) write_checked_value("score", "level", level);
    // Every game of either hall keeps its place: an entry both hold (the
    // games from before both copies started) is not doubled.
    HallTable merged = hall_in_config();
    for (int i = 0; i < theirs.count; i++) {
        const HallEntry &entry = theirs.entries[i];
        if (copies_of(merged, entry) < copies_of(theirs, entry)) hall_insert(merged, entry);
    }
    put_hall_in_config(merged);
}

// Reads the control string and both volumes from section "user". Called once
// by startup, after the settings file is chosen and the music has started.
void load_user_settings() {
    const char *requested = get_config_string("user", "control", DEFAULT_CONTROL);
    if (requested == nullptr) requested = DEFAULT_CONTROL;
    // A hand-edited value may be any length; the held copy keeps what fits, but
    // the mapping still sees (and reports) what was asked for.
    snprintf(control_string, sizeof control_string, "%s", requested);
    apply_control_string(requested);

    music_volume = get_config_int("user", "mus", 50);
    printf("musvol=%d\n", music_volume);
    effects_volume = get_config_int("user", "sfx", 50);
    printf("sndvol=%d\n", effects_volume);
    sample_volume = sample_volume_for(effects_volume);
    apply_music_volume();
}

// Command-line options.
#include "shell/options.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "alien/level_table.h"
#include "display/pages.h"
#include "shell/game.h"
#include "shell/recording.h"
#include "shell/timers.h"

namespace {

constexpr const char *OPTION_STRING = "L:V:SFUNR:P:";
constexpr long OPTION_LIMIT = 1000000000L;  // keeps n - 1 and the echo lines in range

// atoi without its overflow: the number at the start of text, 0 when there
// is none, bounded to +-OPTION_LIMIT.
int option_number(const char *text) {
    long v = strtol(text, nullptr, 10);
    if (v > OPTION_LIMIT) v = OPTION_LIMIT;
    if (v < -OPTION_LIMIT) v = -OPTION_LIMIT;
    return static_cast<int>(v);
}

// -L n: offers level n first; outside the table it is bounded, and anything
// below the first level counts as not chosen.
void set_level_option(const char *arg) {
    int n = option_number(arg);
    printf("Level set       %d\n", n - 1);
    current_level = n - 1;
    if (current_level < 0) current_level = -1;
    if (current_level > LAST_LEVEL) current_level = LAST_LEVEL;
}

} // namespace

void parse_options(int argc, char **argv) {
    int c;
    while ((c = getopt(argc, argv, OPTION_STRING)) != -1) {
        switch (c) {
        case 'L':
            set_level_option(optarg);
            break;
        case 'V':
            page_mode = option_number(optarg);
            printf("Video pages set %d\n", page_mode);
            break;
        case 'S':
            in_space = 1;  // the game start clears it again
            puts("Inspace set");
            break;
        case 'F':
            fps_display = 1;
            puts("FPS display set");
            break;
        case 'U':
            lives = 1000;
            puts("Unlimited Lives");
            break;
        case 'N':
            aliens_enabled = 0;
            puts("No Aliens");
            break;
        case 'R':
            // The file is the user's own: a path as given, never a format.
            if (set_recording_path(optarg)) printf("Recording to %s\n", recording_path);
            break;
        case 'P':
            if (set_playback_path(optarg)) printf("Playing back %s\n", playback_path);
            break;
        default:
            break;  // getopt has already reported it
        }
    }
}

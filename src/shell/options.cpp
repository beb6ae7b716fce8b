// Command-line options.
#include "shell/options.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <unistd.h>

#include "alien/level_table.h"
#include "display/pages.h"
#include "platform/platform_texts.h"
#include "platform/user_folders.h"
#include "shell/game.h"
#include "shell/recording.h"
#include "shell/timers.h"

namespace {

constexpr const char *OPTION_STRING = "L:V:SFUNR:P:";
// getopt_long's answers for the long options, outside every short option's letter.
enum LongOption { LONG_HELP = 256, LONG_VERSION };
constexpr option LONG_OPTIONS[] = {
    {"help", no_argument, nullptr, LONG_HELP},        // usage, status 0
    {"version", no_argument, nullptr, LONG_VERSION},  // version, status 0
    {nullptr, 0, nullptr, 0},                         // end of the table
};

// The usage, one line per option, as --help prints it: the lines up to -V,
// whose page modes only a full screen has.
constexpr const char *USAGE_HEAD =
    "Usage: skarvelin [-L level] [-V pages] [-S] [-F] [-U] [-N] [-R file] [-P file]\n"
    "       skarvelin --help | --version\n"
    "An arcade shooter: defend the humanoids of a planet from alien landers.\n"
    "\n"
    "  -L n       offer level n (1..21) first on the title\n";

// The options after -V, then the keys (platform_texts) and the settings' places.
constexpr const char *USAGE_REST =
    "  -S         print \"Inspace set\" (every game still starts on the planet)\n"
    "  -F         frame-rate bar along the bottom row\n"
    "  -U         1000 extra lives for the first game\n"
    "  -N         no aliens\n"
    "  -R file    record the first game of the run into file\n"
    "  -P file    play file back as the first game started from the title\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n";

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

OptionRequest parse_options(int argc, char **argv) {
    OptionRequest request = OPTIONS_PLAY;
    // The system's own way to ask for help (Windows' /?), which getopt would
    // take for a file name.
    const char *help_switch = platform_texts().help_switch;
    for (int i = 1; help_switch && i < argc; i++) {
        if (strcmp(argv[i], help_switch) == 0) return OPTIONS_HELP;
    }
    int c;
    while ((c = getopt_long(argc, argv, OPTION_STRING, LONG_OPTIONS, nullptr)) != -1) {
        switch (c) {
        case LONG_HELP:
            request = OPTIONS_HELP;
            break;
        case LONG_VERSION:
            if (request == OPTIONS_PLAY) request = OPTIONS_VERSION;
            break;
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
    return request;
}

void print_usage() {
    const PlatformTexts &texts = platform_texts();
    fputs(USAGE_HEAD, stdout);
    fputs(texts.page_mode_usage, stdout);
    fputs(USAGE_REST, stdout);
    fputs(texts.keys_usage, stdout);
    fputs("Settings: ", stdout);
    fputs(texts.settings_places ? texts.settings_places : settings_places_text(), stdout);
}

void print_version() { printf("skarvelin %s\n", SKARVELIN_VERSION); }

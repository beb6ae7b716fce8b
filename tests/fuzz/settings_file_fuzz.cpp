// Fuzz target: a whole settings file through the reads of a real start-up and
// game start (control string, volumes, best score and level, the hall of fame).
#include <allegro.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "alien/level_table.h"
#include "audio/music.h"
#include "fuzz_common.h"
#include "platform/input.h"
#include "shell/game.h"
#include "shell/settings.h"
#include "state/hall.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_setup();
    return 0;
}

// Whatever the file holds, the game starts on a level of the table with a
// terminated control string.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_restore_button_map();
    set_config_data(reinterpret_cast<const char *>(data), static_cast<int>(size));
    load_user_settings();
    current_level = -1;  // not chosen on the command line
    lives = 0;
    smart_bombs = 0;
    start_game();
    if (current_level < 0 || current_level > LAST_LEVEL) __builtin_trap();
    if (best_level < 0 || best_level > LAST_LEVEL) __builtin_trap();
    if (memchr(control_string, 0, sizeof control_string) == nullptr) __builtin_trap();
    (void)current_spec();
    // The hall keeps only whole, checked entries, in order, never more than ten.
    read_hall();
    if (hall.count < 0 || hall.count > HALL_SIZE) __builtin_trap();
    for (int i = 0; i < hall.count; i++) {
        const HallEntry &e = hall.entries[i];
        if (e.level < 1 || e.level > LAST_LEVEL + 1 || e.score < 0) __builtin_trap();
        if (i > 0 && e.score > hall.entries[i - 1].score) __builtin_trap();
    }
    return 0;
}

// What every fuzz target shares: the library up without a display, and the
// game's own chatter on standard output sent away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/input.h"
#include "shell/headless.h"

// The button map as the program starts, for targets that change it.
inline int fuzz_built_in_map[NUM_BUTTONS];

// Brings the library up once (no assets) and quiets standard output; the
// fuzzer's own reports go to standard error. Called by each target's
// LLVMFuzzerInitialize.
inline void fuzz_setup() {
    if (!headless_init(false)) __builtin_trap();
    if (!freopen("/dev/null", "w", stdout)) __builtin_trap();
    memcpy(fuzz_built_in_map, button_map, sizeof fuzz_built_in_map);
}

// Puts the start-up button map back, so each input starts where the program
// does. Called first by targets that remap the buttons.
inline void fuzz_restore_button_map() {
    memcpy(button_map, fuzz_built_in_map, sizeof button_map);
}

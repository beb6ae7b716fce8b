// What every fuzz target shares: the library up without a display, and the
// game's own chatter on standard output sent away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "shell/headless.h"

// Brings the library up once (no assets) and quiets standard output; the
// fuzzer's own reports go to standard error. Called by each target's
// LLVMFuzzerInitialize.
inline void fuzz_setup() {
    if (!headless_init(false)) __builtin_trap();
    if (!freopen("/dev/null", "w", stdout)) __builtin_trap();
}

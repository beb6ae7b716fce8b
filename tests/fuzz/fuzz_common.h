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

// Whether the bytes hold a lead byte 0xFD..0xFF followed by five or more
// continuation bytes (a UTF-8 form for a code point of 2^30 or more): the
// library's settings reader, in its default UTF-8 text format, loops forever
// on one. Such inputs are skipped so the rest keeps being fuzzed; the stall
// is kept as a case in tests/unit/outside_bytes_test.cpp.
inline bool library_stalls_on(const uint8_t *data, size_t size) {
    for (size_t i = 0; i + 5 < size; i++) {
        if (data[i] < 0xFD) continue;
        bool continued = true;
        for (size_t k = 1; k <= 5; k++) continued = continued && (data[i + k] & 0xC0) == 0x80;
        if (continued) return true;
    }
    return false;
}

// Numbers the game keeps or compares across machines: a settings file or a
// recording written on x86-64 is read on an ARM handheld and the other way
// round, so these must come out the same whatever the width of long, the
// signedness of char or the byte order. The values below were worked out by
// hand from the definitions; scripts/cross.sh runs them on arm64 and armhf.
#include <gtest/gtest.h>

#include <cstdint>

#include "shell/digest.h"
#include "shell/settings.h"

namespace {

// The check of a stored score is taken over the text's bytes as 0..255. Read
// through a plain char, the bytes above 127 would count as negative on x86
// and as positive on ARM, and a file would only read back where it was written.
TEST(Portability, ScoreCheckIsTheSameOnEveryMachine) {
    struct Case {
        const char *text;    // what is stored before the colon
        uint32_t check;      // its check value, worked out from the definition
    };
    const Case cases[] = {
        {"12345", 0x7648u},           // a score as the game writes it
        {"\xE9\xFF\x80", 0x2921Bu},   // a hand edit with bytes above 127
        {"", 0u},                     // nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(score_check(c.text), c.check);
    }
}

// The state digest folds 32-bit values as unsigned numbers: negative values,
// the extremes and Fixed's fractions give one number on every machine (the
// kept recordings store it, and a recording made on one machine is checked on
// another).
TEST(Portability, DigestOfValuesIsTheSameOnEveryMachine) {
    const int32_t values[] = {0, 1, -1, INT32_MAX, INT32_MIN, -65536};
    EXPECT_EQ(digest_values(2166136261u, values, 6), 0x76D2CBA0u);
}

} // namespace

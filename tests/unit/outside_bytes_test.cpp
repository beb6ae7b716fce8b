// Bytes from outside that once stopped the game: each case the fuzz targets
// found, fed through the same reader the game uses.
#include <allegro.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "shell/headless.h"

namespace {

// A settings file whose bytes stalled the library's reader for good: lead
// bytes 0xFD..0xFF with five or more continuation bytes, a UTF-8 form for a
// code point of 2^30 or more, anywhere in the file (a comment will do).
struct StallCase {
    const char *name;
    std::string bytes;
};

const StallCase STALL_CASES[] = {
    {"six-byte form in a comment", std::string("[score]\nhigh = 1\n# \xFD\x80\x80\x80\x80\x80\n")},
    {"six-byte form in the control string",
     std::string("[user]\ncontrol = \xFD\xBF\xBF\xBF\xBF\xBF\n")},
    {"eight-byte form at the end", std::string("[score]\nhigh = \xFF\x99\x99\x99\x99\x99\x99\x99")},
};

// The reader stalls only on settings read as UTF-8; the game reads them as
// plain 8-bit text, where every byte is one character. Each case runs in a child that an
// alarm ends, so a stall fails the test instead of hanging the run.
TEST(OutsideBytes, SettingsReaderReturnsOnEveryByteSequence) {
    ASSERT_TRUE(headless_init(false));  // reads settings as the game does
    ASSERT_EQ(get_uformat(), U_ASCII) << "read as UTF-8, these bytes stall the reader";
    // The library's threads make a re-executed child the safe kind; qemu-user
    // without binfmt_misc cannot re-execute an ARM binary, so the cross runs
    // (scripts/cross.sh) ask for forked children instead.
    if (!getenv("SKARVELIN_FORKED_DEATH_TESTS")) GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const StallCase &c : STALL_CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                alarm(5);
                set_config_data(c.bytes.data(), static_cast<int>(c.bytes.size()));
                _exit(0);
            },
            testing::ExitedWithCode(0), "");
    }
    set_config_data("", 0);
}

} // namespace

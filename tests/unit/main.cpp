// Test entry point: brings the library up headless once for every test.
#include <gtest/gtest.h>

#include "shell/headless.h"
#include "shell/play_state.h"

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!headless_init(true)) {
        fprintf(stderr, "cannot start the library headless\n");
        return 1;
    }
    // The state a fresh program starts in, kept before any test plays, as the
    // game loop keeps it before any game: the demos start from it.
    keep_fresh_play_state();
    return RUN_ALL_TESTS();
}

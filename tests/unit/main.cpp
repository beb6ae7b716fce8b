// Test entry point: brings the library up headless once for every test.
#include <gtest/gtest.h>

#include "shell/headless.h"

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!headless_init(true)) {
        fprintf(stderr, "cannot start the library headless\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}

// Frame-cost benchmark: whole frames of play on the headless page.
// Usage (from the build folder, which holds data/):
//   ./frame_bench [level 1..21] [frames]
// Prints the mean cost of a frame; run under `valgrind --tool=callgrind` for
// instruction counts that do not depend on the machine's load.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/buttons.h"
#include "shell/digest.h"
#include "shell/headless.h"
#include "ui/input.h"

namespace {

// A busy player: turning, thrusting and firing in a fixed pattern.
uint32_t scripted_buttons(int frame) {
    uint32_t b = 1u << button_index(Button::KEY_A);
    if ((frame / 90) % 2 == 0) b |= 1u << button_index(Button::JOY_UP);
    if ((frame / 45) % 3 == 1) b |= 1u << button_index(Button::JOY_R);
    return b;
}

} // namespace

int main(int argc, char **argv) {
    int level = argc > 1 ? atoi(argv[1]) : 8;
    int frames = argc > 2 ? atoi(argv[2]) : 3000;
    if (level < 1 || level > 21 || frames < 1) {
        fprintf(stderr, "usage: frame_bench [level 1..21] [frames]\n");
        return 2;
    }
    if (!headless_init(true)) return 1;
    headless_start_game(level - 1);
    auto start = std::chrono::steady_clock::now();
    int played = 0, lost = 0;
    for (; played < frames; played++) {
        FrameResult r = headless_frame(scripted_buttons(played));
        if (r != FRAME_CONTINUE) {
            lost += r == FRAME_SHIP_DESTROYED;
            headless_start_game(level - 1);  // keep measuring play, not set-up
        }
    }
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count();
    fprintf(stderr, "level %d: %d frames, %.1f us per frame (%d ships lost)\n", level, played,
            us / played, lost);
    printf("state digest %08x score %d\n", static_cast<unsigned>(state_digest()), score);
    return 0;
}

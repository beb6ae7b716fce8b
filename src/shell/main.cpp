// Skarvelin: an arcade shooter over a 1600x1200 world.
#include "shell/game.h"

int main(int argc, char **argv) {
    startup(argc, argv);
    run_game_loop();
}
END_OF_MAIN()

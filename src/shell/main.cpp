// Skarvelin: an arcade shooter over a 1600x1200 world.
#include <allegro.h>

#include "display/window_icon.h"
#include "shell/game.h"

int main(int argc, char **argv) {
    name_game_window();
    startup(argc, argv);
    run_game_loop();
}
END_OF_MAIN()

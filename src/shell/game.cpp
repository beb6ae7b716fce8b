// One game, one level start and one frame of play with the shell's own rules.
#include "shell/game.h"

#include <cstdio>

#include "alien/landers.h"
#include "alien/level_table.h"
#include "alien/waves.h"
#include "display/assets.h"
#include "display/pages.h"
#include "display/transitions.h"
#include "platform/pacing.h"
#include "player/alien_shots.h"
#include "player/humanoid.h"
#include "player/ship.h"
#include "player/shot.h"
#include "player/world.h"
#include "shell/settings.h"
#include "ui/hud.h"

unsigned last_actions = 0;
int boss_created = 0;
int survival_start_score = 0;

namespace {

constexpr int BEST_LEVEL_CAP = 19;  // a saved last level is offered as the one before
constexpr int BOSS_EVERY = 4;       // levels 4, 8, ... (index % 4 == 3) end with a boss
constexpr int FLASH_HALF_US = 50000;

int last_reported_humanoids = 0;  // last count printed as "numhumans"

// The humanoid step of a frame: count, space, and the "numhumans" line.
void humanoid_step() {
    int n = update_humanoids(draw_page(), camera_x, camera_y);
    live_humanoids = n;
    if (n == 0) {
        in_space = 1;
    } else if (n != last_reported_humanoids) {
        printf("numhumans=%d\n", n);
        last_reported_humanoids = n;
    }
}

// The alien step of a frame and the completion check it feeds.
void alien_step() {
    live_aliens = landers(draw_page(), camera_x, camera_y);
    if (survival_wave || live_aliens != 0 || waves_done != current_spec().extra_waves) return;
    if (current_level % BOSS_EVERY != BOSS_EVERY - 1 || boss_created) {
        level_complete = 1;
    } else {
        create_boss();
        boss_created = 1;
    }
}

// One half of a message flash: frame and text in one colour pair.
void flash_half(const char *text, int rect_colour, int text_colour) {
    BITMAP *page = draw_page();
    clear_bitmap(page);
    rect(page, 0, 1, 319, 239, rect_colour);
    textout_centre_ex(page, large_font, text, 160, 112, text_colour, makecol(0, 0, 0));
    flip_page();
    screen_sleep_us(FLASH_HALF_US);
}

} // namespace

void flash_message(const char *text, int flashes, int rect1, int text1, int rect2, int text2) {
    for (int i = 0; i < flashes; i++) {
        flash_half(text, rect1, text1);
        flash_half(text, rect2, text2);
    }
}

void reset_game_counters() {
    reset_state_counters();
    last_actions = 0;
    boss_created = 0;
    survival_start_score = 0;
    last_reported_humanoids = 0;
}

void start_game() {
    smart_bombs += 3;
    lives += 5;
    restock_humanoids = 1;
    in_space = 0;
    waves_done = 0;
    best_score = read_checked_value("score", "high");
    best_level = read_checked_value("score", "level");
    if (best_level > BEST_LEVEL_CAP) best_level = BEST_LEVEL_CAP;
    if (best_level < 0) best_level = 0;  // a negative level would leave the table
    if (current_level == -1) current_level = best_level;
}

void start_level() {
    finish_pictures();  // the backgrounds' pixels, left until play needs them
    const LevelSpec &row = current_spec();
    survival_wave = 0;
    char banner[80];
    snprintf(banner, sizeof banner, "LEVEL %d - %s", current_level + 1, row.name);
    if (row.pods == SURVIVAL_MARKER) {
        survival_start_score = score;
        survival_wave = 1;
    }
    flash_message(banner, 15, makecol(255, 0, 155), makecol(255, 0, 0), makecol(255, 255, 255),
                  makecol(128, 255, 128));
    setup_humanoids(restock_humanoids ? row.humanoid_restock : 0);
    set_trans_blender(0, 0, 0, 128);
    printf("LEVEL #%d\n", current_level + 1);
    init_landers();
    ship.state = SHIP_SETUP;
    update_ship(draw_page(), camera_x, camera_y, last_actions);
    update_camera();
    if (!in_space) fade_in(back_bitmap, camera_x, camera_y, 320, 240, 16);
    boss_created = 0;
}

FrameResult play_frame() {
    draw_background(draw_page());
    humanoid_step();
    if (aliens_enabled) alien_step();
    ActionBits actions = read_ship_actions();
    // The player looked away. The menu opens after this frame's actions were
    // read and changes nothing of play, so the frame plays, and records,
    // those actions however long the menu stays up.
    if (take_focus_lost() && pause_menu_hook) pause_menu_hook();
    last_actions = actions;
    update_ship_shots(draw_page(), camera_x, camera_y, actions);
    update_ship(draw_page(), camera_x, camera_y, actions);
    if (aliens_enabled) update_alien_shots(draw_page(), camera_x, camera_y);
    update_camera();
    if (survival_wave && ship.state != SHIP_DESTROYED) add_score(weapon + 1);
    award_thresholds();
    draw_hud(draw_page());
    if (level_complete) return FRAME_LEVEL_COMPLETE;
    if (ship.state == SHIP_DESTROYED) return FRAME_SHIP_DESTROYED;
    return FRAME_CONTINUE;
}

void advance_level() {
    current_level += 1;
    if (current_level > LAST_LEVEL) {
        current_level = LAST_LEVEL;
        restock_humanoids = 1;
    } else if (current_level % BOSS_EVERY == 0) {
        restock_humanoids = 1;
    }
}

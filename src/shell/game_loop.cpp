// The game and level loops: level starts, the end of a life, game over.
#include <cstdio>
#include <cstdlib>

#include "alien/level_table.h"
#include "display/pages.h"
#include "display/transitions.h"
#include "platform/settings_file.h"
#include "player/ship.h"
#include "shell/game.h"
#include "shell/recording.h"
#include "shell/settings.h"
#include "ui/level_complete.h"
#include "ui/title.h"

int game_in_play = 0;

namespace {

// Runs frames until the level is complete or the ship is destroyed; a
// playback that runs out of recorded frames ends it with FRAME_CONTINUE.
FrameResult run_frames() {
    for (;;) {
        if (!before_recorded_frame()) return FRAME_CONTINUE;
        FrameResult r = play_frame();
        after_recorded_frame();
        if (r != FRAME_CONTINUE) return r;
        flip_page();
    }
}

// A cleared level: the bonus screen, then the next one starts from its banner.
void complete_level() {
    level_complete_screen();
    advance_level();
    waves_done = 0;
    level_complete = 0;
}

// The last step of a lost life: 0 lives left ends the game.
LevelOutcome lose_life() {
    ship.state = SHIP_SETUP;
    lives -= 1;
    if (lives <= 0) return GAME_OVER;
    printf("numlives=%d\n", lives);
    return NEXT_LEVEL_START;
}

} // namespace

bool play_levels() {
    for (;;) {
        save_recording_so_far();  // a crash loses at most the level in play
        start_level();
        const FrameResult r = run_frames();
        if (r == FRAME_CONTINUE) return false;  // the playback ran out
        if (end_level(r) == GAME_OVER) return true;
    }
}

LevelOutcome end_level(FrameResult result) {
    if (result == FRAME_LEVEL_COMPLETE) {
        complete_level();
        return NEXT_LEVEL_START;
    }
    return end_of_life();
}

LevelOutcome end_of_life() {
    if (survival_wave) {
        // A survival wave only ends this way; it costs no life and gives one.
        current_level += 1;
        if (current_level > LAST_LEVEL) current_level = LAST_LEVEL;
        char text[48];
        snprintf(text, sizeof text, "POINTS: %d", score - survival_start_score);
        flash_message(text, 10, makecol(255, 0, 0), makecol(255, 255, 255), makecol(0, 255, 0),
                      makecol(0, 255, 255));
        ship.state = SHIP_SETUP;
        lives += 1;
        // The wave's own count must not carry into the next level, whose
        // completion check waits for exactly its own number of waves.
        waves_done = 0;
        printf("numlives=%d\n", lives);
        return NEXT_LEVEL_START;
    }
    if (live_aliens == 0 && waves_done == current_spec().extra_waves) {
        // Destroyed in the very frame the last wave of a boss level was cleared.
        complete_level();
        return lose_life();
    }
    if (lives > 0) fade_out(draw_page(), 16);
    restock_humanoids = 0;
    return lose_life();
}

bool keep_best_results() {
    bool changed = false;
    if (score > best_score) {
        best_score = score;
        write_checked_value("score", "high", score);
        changed = true;
    }
    if (current_level > best_level) {
        best_level = current_level;
        write_checked_value("score", "level", current_level);
        changed = true;
    }
    return changed;
}

// The best score and level are saved at once, so a closed window or a
// killed process cannot lose them. A playback's game is not the player's:
// it keeps nothing.
void game_over() {
    flash_message("GAME OVER!", 20, makecol(255, 0, 0), makecol(255, 0, 0),
                  makecol(255, 128, 128), makecol(128, 255, 128));
    fade_out(draw_page(), 8);
    if (!game_in_play) return;
    game_in_play = 0;
    if (keep_best_results()) save_settings();
}

void run_game_loop() {
    for (;;) {
        start_game();
        if (title_screen() == TITLE_QUIT) quit_game(0);
        begin_recorded_game();
        const bool playback = playing_back();
        game_in_play = playback ? 0 : 1;
        const bool over = play_levels();
        end_recorded_game();
        if (over) game_over();
        game_in_play = 0;
        // The next game starts as the first game of a run would, whatever
        // the playback left behind (its score, lives, level, thresholds).
        if (playback) reset_game_counters();
    }
}

void quit_game(int status) {
    if (game_in_play) {
        game_in_play = 0;
        keep_best_results();
    }
    save_recording_on_quit();
    save_settings();
    allegro_exit();  // holds the settings as data only: it writes nothing
    exit(status);
}

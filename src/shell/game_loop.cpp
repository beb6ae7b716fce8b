// The game and level loops: level starts, the end of a life, game over.
#include <cstdio>
#include <cstdlib>

#include "alien/level_table.h"
#include "display/pages.h"
#include "display/transitions.h"
#include "platform/buttons.h"
#include "platform/data_folder.h"
#include "platform/quit_signals.h"
#include "platform/settings_file.h"
#include "player/ship.h"
#include "shell/game.h"
#include "shell/play_state.h"
#include "shell/recording.h"
#include "shell/settings.h"
#include "state/hall.h"
#include "ui/hall_screen.h"
#include "ui/initials.h"
#include "ui/level_complete.h"
#include "ui/title.h"

int game_in_play = 0;

namespace {

// The demos of the attract mode, played in turn (data-src/demos makes them).
constexpr const char *DEMO_FILES[] = {
    "data/demo_swarm.skrec",   // the crowded waves of level 8
    "data/demo_boss.skrec",    // a seizure, then level 4's boss
    "data/demo_rescue.skrec",  // a lander seizes a humanoid, the ship shoots it free
};
constexpr int NUM_DEMOS = sizeof DEMO_FILES / sizeof DEMO_FILES[0];

int next_demo = 0;          // DEMO_FILES row the attract mode plays next
bool demo_stopped = false;  // a button or key ended the demo in play
bool demo_start = false;    // ... and it was START: a game starts at once

// During a demo: whether the player pressed any key or button (which ends
// it), noting START. F11 and Alt+Enter switch the screen under the demo and
// leave it running. Called after every frame of a demo, once its recorded
// actions are used up.
bool demo_interrupted() {
    const ActionBits flags = read_actions();
    const bool key_down = other_key_pressed();
    if (read_physical_buttons() == 0 && flags == 0 && !key_down) return false;
    demo_start = (flags & action_mask(ACTION_START)) != 0;
    demo_stopped = true;
    return true;
}

// Runs frames until the level is complete or the ship is destroyed; a
// playback that runs out of recorded frames, or a demo a button ended, ends
// it with FRAME_CONTINUE. A demo or a -P playback shows its mark.
FrameResult run_frames() {
    for (int frame = 0;; frame++) {
        if (!before_recorded_frame()) return FRAME_CONTINUE;
        FrameResult r = play_frame();
        after_recorded_frame();
        if (playing_demo() && demo_interrupted()) return FRAME_CONTINUE;
        if (r != FRAME_CONTINUE) return r;
        if (playing_demo()) {
            draw_self_play_mark(draw_page(), "DEMO", true, frame);
        } else if (playing_back()) {
            draw_self_play_mark(draw_page(), "REPLAY", false, frame);
        }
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

// The flashing "GAME OVER!" and the fade after it. Called by game_over and
// after a playback recorded to its game over.
void game_over_message() {
    flash_message("GAME OVER!", 20, makecol(255, 0, 0), makecol(255, 0, 0),
                  makecol(255, 128, 128), makecol(128, 255, 128));
    fade_out(draw_page(), 8);
}

} // namespace

bool play_levels() {
    for (;;) {
        save_recording_so_far();  // a crash loses at most the level in play
        start_level();
        const FrameResult r = run_frames();
        if (r == FRAME_CONTINUE) return false;  // the playback ran out
        // A demo shows one level: the bonus screen would wait for a button.
        if (r == FRAME_LEVEL_COMPLETE && playing_demo()) return false;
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
    // The configuration may hold a better best than the one this game started
    // with: a save since then merged in what another copy of the game saved.
    // It is never written over with a lesser one.
    bool changed = false;
    if (score > best_score) {
        best_score = score;
        if (score > read_checked_value("score", "high")) write_checked_value("score", "high", score);
        changed = true;
    }
    if (current_level > best_level) {
        best_level = current_level;
        if (current_level > read_checked_value("score", "level"))
            write_checked_value("score", "level", current_level);
        changed = true;
    }
    return changed;
}

// The best score and level are saved at once, before anything is shown or
// printed about the game's end, so a player who walks away, a closed window,
// a killed process or a closed standard output cannot lose them. Called when
// the player's own game ends in game over.
void keep_best_at_once() {
    if (keep_best_results()) save_settings();
}

// The hall entry a game over is asking initials for, open from the moment the
// game ends until it is entered, so a quit on the way (the game-over message,
// the initials screen, its fade) still enters it.
bool hall_entry_open = false;
HallEntry open_entry = {};
int open_place = -1;  // 0-based place the entry goes to

// Opens the hall entry of the game just ended when its score enters the hall.
// Called by game_over.
void open_hall_entry() {
    read_hall();
    open_place = hall_place(hall, score);
    if (open_place < 0) return;
    open_entry = {score, current_level + 1, ""};
    hall_entry_open = true;
}

// Enters the game's hall entry with its initials and saves it. Called at the
// end of the initials screen and by a quit while the entry is open.
void enter_hall(const HallEntry &entry) {
    hall_entry_open = false;
    // Read again: a save while the initials were typed may have merged in
    // another copy's games, which writing the hall read before would drop.
    read_hall();
    const int place = hall_insert(hall, entry);
    write_hall();
    save_settings();
    printf("hall of fame: %s %d level %d at place %d\n", entry.initials, entry.score, entry.level,
           place + 1);
}

// The hall after a game over: the player's initials when the score enters it.
// A playback's game is not the player's: it keeps nothing.
void game_over() {
    const bool players_game = game_in_play != 0;
    if (players_game) {
        keep_best_at_once();
        open_hall_entry();
    }
    game_over_message();
    if (!players_game) return;
    game_in_play = 0;
    if (!hall_entry_open) return;
    printf("initials for place %d, score %d\n", open_place + 1, score);
    fflush(stdout);
    initials_screen(score, open_place, open_entry.initials);
    enter_hall(open_entry);
    hall_entry_screen(open_place);
}

bool play_demo() {
    const char *name = DEMO_FILES[next_demo];
    next_demo = (next_demo + 1) % NUM_DEMOS;
    const RecordingStatus status = load_demo(data_file(name));
    if (status != RECORDING_OK) {
        fprintf(stderr, "Cannot play the demo %s: %s\n", data_file(name), recording_status_text(status));
        return false;
    }
    printf("demo %s\n", name);
    enter_fresh_play_state();
    start_game();
    clear_keybuf();
    demo_stopped = false;
    demo_start = false;
    begin_recorded_game();
    play_levels();
    end_recorded_game();
    leave_fresh_play_state();
    if (!demo_stopped) fade_out(draw_page(), 16);
    clear_keybuf();
    return demo_start;
}

bool title_until_play() {
    for (;;) {
        const int title = title_screen(!playback_waiting());
        if (title == TITLE_QUIT) return false;
        if (title == TITLE_PLAY) return true;
        // A hall of ten empty places is nothing to show: straight to a demo.
        if (hall.count > 0) {
            puts("attract: hall of fame");
            const HallResult shown = hall_screen();
            if (shown == HALL_PLAY) return true;
            if (shown == HALL_TO_TITLE) continue;
        }
        if (play_demo()) return true;
    }
}

void run_game_loop() {
    keep_fresh_play_state();
    for (;;) {
        start_game();
        read_hall();
        if (!title_until_play()) quit_game(0);
        begin_recorded_game();
        const bool playback = playing_back();
        game_in_play = playback ? 0 : 1;
        const bool over = play_levels();
        // The best score is on disk before the recording's closing line is printed.
        if (over && !playback) keep_best_at_once();
        end_recorded_game();
        if (playback) {
            // A playback is not the player's game (game_in_play stayed 0):
            // no best score, no hall.
            if (over) game_over_message();
            end_of_replay_card(playback_report.score);
            // The next game starts as the first game of a run would, whatever
            // the playback left behind (its score, lives, level, thresholds).
            reset_game_counters();
        } else if (over) {
            game_over();
        }
        game_in_play = 0;
    }
}

void quit_game(int status) {
    if (game_in_play) {
        game_in_play = 0;
        keep_best_results();
    }
    if (hall_entry_open) {
        // On the screen: the letters as they stand. Just before it, or in its
        // fade after the last letter: what initials_screen has handed over.
        initials_so_far(open_entry.initials);
        if (open_entry.initials[0] == '\0')
            snprintf(open_entry.initials, sizeof open_entry.initials, "%s", INITIALS_START);
        enter_hall(open_entry);
    }
    // The settings before the recording, whose closing line is printed: the
    // player's best scores must not wait on a line to a reader that is gone.
    // A quit comes at a flip between frames or in a pause menu opened inside
    // one; either way the recording ends with the last whole frame, its
    // digest and its score, where its playback ends too.
    save_settings();
    save_recording_on_quit();
    note_quit_saved();
    allegro_exit();  // holds the settings as data only: it writes nothing
    exit(status);
}

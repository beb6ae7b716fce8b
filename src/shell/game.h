// Game-wide counters and flags owned by the shell: lives, score, level index and
// the rules that decide level completion, extra ships and game over.
#pragma once

#include <allegro.h>

extern int current_level;      // 0-based row of the level table being played; -1 = not chosen
extern int lives;              // ships left, including the one in play
extern int smart_bombs;        // Organic Blasts left
extern int score;              // the player's score; only add_score changes it
extern int best_score;         // best score, re-read from the settings at each game start
extern int best_level;         // highest level index reached, capped at 19
extern int next_ship_score;    // score to exceed for the next extra ship (tripled each time)
extern int next_smart_score;   // score to exceed for the next smart bomb (doubled each time)
extern int restock_humanoids;  // when set, a level start hands the row's restock value on
extern int aliens_enabled;     // 0 with -N: aliens and their shots are skipped
extern int survival_wave;      // 1 while the level in play is a survival wave
extern int in_space;           // 1 once no humanoid is left: space background, mutants
extern int level_complete;     // set by the completion check, acted on at the frame's end
extern int live_humanoids;     // humanoids in play this frame (for the radar)
extern int live_aliens;        // live aliens counted by this frame's alien update
extern int waves_done;         // further waves started in the current level

extern FONT *large_font;  // 13-pixel face used for every text on screen
extern FONT *small_font;  // 10-pixel face, made at start-up

// Frame state of the shell that tests and the headless runner inspect.
extern unsigned last_actions;  // ActionBits of the last frame of play
extern int boss_created;       // the boss of this level (re)start has been made
extern int survival_start_score;  // score when the survival wave in play began

// What one pass of the frame loop ended with.
enum FrameResult { FRAME_CONTINUE, FRAME_LEVEL_COMPLETE, FRAME_SHIP_DESTROYED };

// Brings up the library, screen, pages, music, settings, fonts and assets in
// start-up order; exits with status 1 on failure. Called by main.
void startup(int argc, char **argv);

constexpr int LARGE_FONT_PX = 13;  // every text on screen
constexpr int SMALL_FONT_PX = 10;  // the second face

// One face of data/arial.ttf at a pixel size as a library FONT; ends the
// program with "Could not load data/arial.ttf" when it cannot. Called by
// startup and the headless runner.
FONT *load_game_font(int pixels);

// Runs games until the player quits; never returns. Called by main after startup.
[[noreturn]] void run_game_loop();

constexpr int FIRST_SHIP_SCORE = 5000;   // the first extra ship's threshold
constexpr int FIRST_SMART_SCORE = 2500;  // the first extra smart bomb's threshold

// Puts the game-wide counters back to their program-start values (aliens_enabled
// stays as the options set it). Called by the headless runner between runs.
void reset_game_counters();

// Prepares one game: lives, bombs, best score and level. Called by the game loop.
void start_game();

// Sets up the level at current_level (banner, humanoids, aliens, ship, fade).
// Called by the level loop and by the headless runner.
void start_level();

// Updates and draws one frame of play and returns how it ended; it does not
// flip the page. Called by the level loop and by the headless runner.
FrameResult play_frame();

// The end-of-frame rules for extra ships and smart bombs. Called by play_frame.
void award_thresholds();

// Plays levels from the banner on until the game is over (true) or a
// playback runs out of recorded frames (false). Called by the game loop and
// the headless replay.
bool play_levels();

// Advances current_level after a completed level or survival wave.
// Called by the level loop.
void advance_level();

// How the level loop goes on after its frame loop ended.
enum LevelOutcome { NEXT_LEVEL_START, GAME_OVER };

// What follows the frame loop: the level-complete sequence (bonus screen,
// next level) or the end of a life. Called by the level loop and the
// headless runner.
LevelOutcome end_level(FrameResult result);

// The frame loop ended with the ship destroyed: survival-wave end, the
// cleared-boss-level path or a plain lost life. Called by the level loop.
LevelOutcome end_of_life();

// The game-over message, then the best score and level saved and flushed to
// disk. Called by the game loop.
void game_over();

// Flashes a message in the two colour pairs (clear, frame, centred text, flip,
// sleep). Called for the level banner, survival points and game over.
void flash_message(const char *text, int flashes, int rect1, int text1, int rect2, int text2);

// Ends the program cleanly from any loop (window closed): settings are
// written, and so is a recording of the game in play.
[[noreturn]] void quit_game(int status);

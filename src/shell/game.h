// The program's game, level and frame loops: start-up, one game, one level,
// one frame of play, and the rules that end a level, a life and a game.
// The counters they drive live in the game's shared state.
#pragma once

#include <allegro.h>

#include "display/assets.h"
#include "state/game_state.h"

// Frame state of the shell that tests and the headless runner inspect.
extern unsigned last_actions;  // ActionBits of the last frame of play
extern int boss_created;       // the boss of this level (re)start has been made
extern int survival_start_score;  // score when the survival wave in play began
extern int game_in_play;  // a player's game runs (START to game over): quitting keeps its best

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

// The game-over rule: a score or level above the best becomes the best, in
// memory and in the configuration; true when one did. Called by game_over and
// quit_game.
bool keep_best_results();

// For a player's game (not a playback): the best score and level kept and
// saved at once, then the game-over message, then the initials screen when
// the score enters the hall of fame, with the hall saved (also when the window
// is closed or a quit signal comes on that screen). Called by the game loop.
void game_over();

// Plays the next demo of the attract mode from the program-start state of
// play, putting the player's back afterwards; the best score and the hall
// are never touched. Returns true when START ended it (a game starts at
// once). Called by the attract cycle.
bool play_demo();

// The title and, while nobody plays, the attract cycle (title, hall of fame,
// demo, title) until a game starts (true) or the player quits (false).
// Called by the game loop.
bool title_until_play();

// Flashes a message in the two colour pairs (clear, frame, centred text, flip,
// sleep). Called for the level banner, survival points and game over.
void flash_message(const char *text, int flashes, int rect1, int text1, int rect2, int text2);

// Ends the program cleanly from any loop (window closed, quit signal, quit on
// the title): a player's game in play has the game-over rule applied to its
// best score and level, a hall entry being typed is kept with the letters it
// has, the settings are saved, and then a recording of the game in play.
[[noreturn]] void quit_game(int status);

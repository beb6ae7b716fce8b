// The game's shared state: the counters and flags every rule of play reads
// and writes (score, lives, level, the flags of the level in play) and the
// extra-ship and smart-bomb thresholds that belong to the score.
//
// The shell sets these up for a game and a level; the player, the aliens, the
// HUD and the screens read and change them as their rules say.
#pragma once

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

constexpr int FIRST_SHIP_SCORE = 5000;   // the first extra ship's threshold
constexpr int FIRST_SMART_SCORE = 2500;  // the first extra smart bomb's threshold

// Puts the counters above back to their program-start values (aliens_enabled
// stays as the options set it). Called by the shell's reset between runs.
void reset_state_counters();

// The end-of-frame rules for extra ships and smart bombs: a score past a
// threshold gives one ship or bomb and raises that threshold. Called by the
// shell's frame of play.
void award_thresholds();

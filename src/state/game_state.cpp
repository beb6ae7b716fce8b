// The game's shared counters and the threshold rules that own them.
#include "state/game_state.h"

#include <climits>
#include <cstdio>

// Keeps the shared counters as plain globals, resets them between runs, and turns a rising score
// into ships and bombs.
int current_level = -1;
int lives = 0;
int smart_bombs = 0;
int score = 0;
int best_score = 0;
int best_level = 0;
int next_ship_score = FIRST_SHIP_SCORE;
int next_smart_score = FIRST_SMART_SCORE;
int restock_humanoids = 1;
int aliens_enabled = 1;
int survival_wave = 0;
int in_space = 0;
int level_complete = 0;
int live_humanoids = 0;
int live_aliens = 0;
int waves_done = 0;

namespace {

// A threshold grown by `factor`, saturating instead of overflowing.
int grow_threshold(int value, int factor) {
    // Dividing first keeps the test itself from overflowing; no score can exceed INT_MAX, so
    // awards stop there.
    return value > INT_MAX / factor ? INT_MAX : value * factor;
}

} // namespace

// best_score and best_level also keep their values here.
void reset_state_counters() {
    current_level = -1;
    lives = 0;
    smart_bombs = 0;
    score = 0;
    next_ship_score = FIRST_SHIP_SCORE;
    next_smart_score = FIRST_SMART_SCORE;
    restock_humanoids = 1;
    survival_wave = 0;
    in_space = 0;
    level_complete = 0;
    live_humanoids = 0;
    live_aliens = 0;
    waves_done = 0;
}

void award_thresholds() {
    // One step per call: 16000 against 5000 gives a ship and raises the threshold to 15000; the
    // next call gives another and sets 45000.
    if (score > next_ship_score) {
        lives += 1;
        next_ship_score = grow_threshold(next_ship_score, 3);
        printf("nextship  @ %d points\n", next_ship_score);
    }
    // Exactly 2500 gives nothing; 2501 gives a bomb.
    if (score > next_smart_score) {
        smart_bombs += 1;
        next_smart_score = grow_threshold(next_smart_score, 2);
        printf("nextsmart @ %d points\n", next_smart_score);
    }
}

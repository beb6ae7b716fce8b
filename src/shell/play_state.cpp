// Copies of the state of play, for demos played in the middle of a run.
#include "shell/play_state.h"

#include <cstring>

#include "alien/alien.h"
#include "player/alien_shots.h"
#include "player/explosion.h"
#include "player/humanoid.h"
#include "player/ship.h"
#include "player/shot.h"
#include "shell/digest.h"
#include "shell/game.h"
#include "state/game_random.h"

namespace {

// Everything the rules of play keep between frames.
struct PlayState {
    int counters[NUM_PLAY_COUNTERS];     // PLAY_COUNTERS' values
    bool particles_started;              // the explosion's burst is set up
    unsigned last_actions;               // the ship's actions of the last frame
    Ship ship;                           // the ship
    Shot ship_shots[MAX_SHIP_SHOTS];     // its shots
    Alien aliens[MAX_ALIENS];            // the alien slots
    WarpPortal warps[MAX_ALIENS];        // their portals
    Shot alien_shots[MAX_ALIEN_SHOTS];   // their shots
    Alien humanoids[NUM_HUMANOIDS];      // the humanoids
    Particle particles[MAX_PARTICLES];   // the sparks
};

PlayState fresh;        // as the program started
PlayState player_state; // the player's, while a demo plays
bool fresh_kept = false;  // `fresh` holds the program-start state

RandomState player_random = {};  // the player's random numbers, while a demo plays

// Copies one part of the state between a record and the live game.
template <typename T>
void transfer_part(T &kept, T &live, bool to_live) {
    if (to_live) memcpy(&live, &kept, sizeof live);
    else memcpy(&kept, &live, sizeof live);
}

// Copies every part of the state between a record and the live game, one
// list for both ways so no part can be kept but not put back. Called by both
// ways in and the way out.
void transfer(PlayState &s, bool to_live) {
    for (int i = 0; i < NUM_PLAY_COUNTERS; i++)
        transfer_part(s.counters[i], *PLAY_COUNTERS[i], to_live);
    transfer_part(s.particles_started, particles_started, to_live);
    transfer_part(s.last_actions, last_actions, to_live);
    transfer_part(s.ship, ship, to_live);
    transfer_part(s.ship_shots, ship_shots, to_live);
    transfer_part(s.aliens, aliens, to_live);
    transfer_part(s.warps, warps, to_live);
    transfer_part(s.alien_shots, alien_shots, to_live);
    transfer_part(s.humanoids, humanoids, to_live);
    transfer_part(s.particles, particles, to_live);
}

// Copies the live state into a record.
void copy_out(PlayState &s) { transfer(s, false); }

// Puts a record back as the live state.
void copy_in(PlayState &s) { transfer(s, true); }

} // namespace

void keep_fresh_play_state() {
    if (fresh_kept) return;
    copy_out(fresh);
    fresh_kept = true;
}

void enter_fresh_play_state() {
    copy_out(player_state);
    copy_in(fresh);
    reset_game_counters();
    // A demo draws the numbers a fresh program would; putting the player's
    // generator back resumes the player's sequence exactly where it stood.
    player_random = game_random_state();
    set_game_random_state(fresh_random_state());
}

void leave_fresh_play_state() {
    set_game_random_state(player_random);
    copy_in(player_state);
}

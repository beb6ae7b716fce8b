// Copies of the state of play, for demos played in the middle of a run.
#include "shell/play_state.h"

#include <cstdlib>
#include <cstring>

#include "alien/alien.h"
#include "player/alien_shots.h"
#include "player/explosion.h"
#include "player/humanoid.h"
#include "player/ship.h"
#include "player/shot.h"
#include "shell/digest.h"
#include "shell/game.h"

namespace {

constexpr int RANDOM_STATE_BYTES = 128;  // the library's default generator size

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

// The random sequence a demo plays with; the player's stays where it was.
char demo_random[RANDOM_STATE_BYTES];
char *player_random = nullptr;  // the player's random state, while a demo plays

// Copies the live state into a record. Called by both ways in.
void copy_out(PlayState &s) {
    for (int i = 0; i < NUM_PLAY_COUNTERS; i++) s.counters[i] = *PLAY_COUNTERS[i];
    s.particles_started = particles_started;
    s.last_actions = last_actions;
    s.ship = ship;
    memcpy(s.ship_shots, ship_shots, sizeof s.ship_shots);
    memcpy(s.aliens, aliens, sizeof s.aliens);
    memcpy(s.warps, warps, sizeof s.warps);
    memcpy(s.alien_shots, alien_shots, sizeof s.alien_shots);
    memcpy(s.humanoids, humanoids, sizeof s.humanoids);
    memcpy(s.particles, particles, sizeof s.particles);
}

// Puts a record back as the live state.
void copy_in(const PlayState &s) {
    for (int i = 0; i < NUM_PLAY_COUNTERS; i++) *PLAY_COUNTERS[i] = s.counters[i];
    particles_started = s.particles_started;
    last_actions = s.last_actions;
    ship = s.ship;
    memcpy(ship_shots, s.ship_shots, sizeof s.ship_shots);
    memcpy(aliens, s.aliens, sizeof s.aliens);
    memcpy(warps, s.warps, sizeof s.warps);
    memcpy(alien_shots, s.alien_shots, sizeof s.alien_shots);
    memcpy(humanoids, s.humanoids, sizeof s.humanoids);
    memcpy(particles, s.particles, sizeof s.particles);
}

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
    // The library's unseeded generator is the one seeded with 1; a state of
    // our own seeded so plays the demo's numbers, and switching back
    // resumes the player's sequence exactly where it stood.
    player_random = initstate(1, demo_random, sizeof demo_random);
}

void leave_fresh_play_state() {
    if (player_random) setstate(player_random);
    player_random = nullptr;
    copy_in(player_state);
}

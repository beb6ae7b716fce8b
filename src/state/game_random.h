// The game's random numbers: the C library's additive feedback generator,
// number for number as its unseeded random() and rand() give them, drawn
// from a state that belongs to the game alone.
//
// The C library keeps one generator per process, and the libraries the game
// links draw from it as well: the sound server's client names a folder of
// its own with rand() when it finds none (a new machine, a fresh /tmp), at
// start-up and on a reconnect. Each of their draws would move the game on
// by a number, and a recording would then play another game than the one
// that was played. Here nothing but the rules of play draws: the same input
// plays the same game on every machine and every operating system, and the
// recordings and demos made with the C library's own numbers still play.
#pragma once

#include <cstdint>

constexpr int RANDOM_DEGREE = 31;     // words in the generator's table
constexpr int RANDOM_SEPARATION = 3;  // how far the two taps stand apart

// The whole generator: copied out and back, it resumes exactly there.
struct RandomState {
    int32_t table[RANDOM_DEGREE];  // the feedback table
    int front;                     // index of the tap that takes the sum
    int rear;                      // index of the tap added to it
    bool operator==(const RandomState &) const = default;
};

// The next number, 0..2^31-1. Called by every rule of play that draws.
int game_random();

// The generator as it stands. Called by the demos' copies of play.
RandomState game_random_state();

// Puts a kept generator in force. Called by the demos' copies of play and tests.
void set_game_random_state(const RandomState &state);

// The generator as a fresh program has it (the C library's seed 1). Used for
// the demos, which play as in a fresh program, and by tests.
RandomState fresh_random_state();

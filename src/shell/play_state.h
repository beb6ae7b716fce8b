// A copy of the whole state of play: what the digest covers (the counters,
// the ship, the shots, the aliens, the portals, the humanoids, the sparks)
// and the random number sequence. An attract-mode demo sets the state of a
// fresh program to play its recording exactly, then puts the player's back,
// so a demo changes nothing in the games around it.
#pragma once

// Keeps the state of play as the program starts, before any game: what a
// demo begins from. Called once by the game loop before its first game, and
// by the unit tests before the first test.
void keep_fresh_play_state();

// Puts the player's state of play aside and starts the rules from the kept
// program-start state and a fresh random sequence. Called before a demo.
void enter_fresh_play_state();

// Puts back what enter_fresh_play_state put aside. Called after a demo.
void leave_fresh_play_state();

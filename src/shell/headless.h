// Headless runs: the game on one memory page, no window, no sound device, no
// sleeps. Same input, same game: the tests and the frame-cost benchmark drive
// whole frames through here.
#pragma once

#include <cstdint>

#include "shell/game.h"

// Brings the library up without a display (16-bit colours laid out as on the
// screen), makes the memory page and, when load_assets is set, loads the
// sprites, sounds and fonts from data/ in the working directory. Returns false
// when the library cannot start. Safe to call more than once.
bool headless_init(bool load_assets);

// Resets the game-wide counters to their program-start values and starts a
// game at `level` (0-based) with its level set-up, as the game loop would.
void headless_start_game(int level);

// Runs one frame of play with the physical buttons in `buttons` (bit b =
// Button b held) and returns how it ended.
FrameResult headless_frame(uint32_t buttons);

// What the level loop does after its frames ended with `result`: the bonus
// screen (left at once) and the next level, or the end of a life. The caller
// starts the next level with start_level() unless the game is over.
LevelOutcome headless_end_level(FrameResult result);

// Plays the recording that load_playback read as the window plays the first
// game of a run: the recorded start, each frame's recorded actions for the
// ship, every bonus screen left at once. Prints the "played back" line (and
// what differed on standard error), fills playback_report and returns whether
// the game went exactly as recorded. The rules start from program-start
// values only in a fresh process, so call it once per process, before any
// other play. With a recording path set, the game is recorded again as it
// plays (how the replay tool renews a recording's digests).
bool headless_replay();

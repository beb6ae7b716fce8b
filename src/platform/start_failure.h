// The end of a start-up that cannot go on: a data file missing or damaged,
// no display or sound device, no memory.
#pragma once

// Ends start-up with status 1. What went wrong is already on the standard
// streams, where a terminal, a launcher's log or a test reads it; `what`
// (one line) and `advice` (nullptr: none) are also shown where the player
// sees them, on a system that shows a windowed program's streams to nobody
// (show_failure_box). Called by start-up's checks.
[[noreturn]] void end_start_up(const char *what, const char *advice);

// Says "Error loading <path>" on standard error and ends start-up, with the
// advice for a data folder that is not whole. Called by the data loaders.
[[noreturn]] void end_start_up_on_file(const char *path);

// Shows what and advice to the player in a box of the system's own, or does
// nothing where the standard streams are seen (Linux). Called by end_start_up.
void show_failure_box(const char *what, const char *advice);

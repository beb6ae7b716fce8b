// The calling thread's timer slack: how late its rests may end, for a
// background thread that need not wake on the dot. Linux has it
// (thread_slack.cpp); Windows has nothing like it (thread_slack_windows.cpp).
#pragma once

// Gives the calling thread `ns` nanoseconds of slack and returns what it had,
// or 0 where the system keeps no slack (nothing is changed then). Threads
// the caller starts afterwards take the new slack. Called by start_library.
int set_thread_slack(int ns);

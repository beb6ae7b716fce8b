// Windows keeps no timer slack: its timers wake when the system's tick
// comes, and the library's background thread is left as it is.
#include "platform/thread_slack.h"

// Nothing to change: 0. Called by start_library.
int set_thread_slack(int) { return 0; }

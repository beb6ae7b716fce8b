// Ctrl+C in a desktop window: a key like any other. The terminal the game
// was started from still sends SIGINT for its own Ctrl+C.
#include "platform/quit_signals.h"

// Nothing to note: the window's keys are the buttons' alone. Called by the
// buttons' key watcher.
void note_quit_key(int) {}

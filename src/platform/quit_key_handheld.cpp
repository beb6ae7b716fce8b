// Ctrl+C on a handheld's console, where the library reads the keyboard raw
// and the terminal never turns the key into SIGINT.
#include "platform/quit_signals.h"

#include <csignal>

#include <allegro.h>

// C going down while either Ctrl is held is the quit SIGINT gives; every
// other key, and C let go, is left alone. Called by the buttons' key watcher
// on the library's keyboard thread.
void note_quit_key(int scancode) {
    if (scancode != KEY_C) return;
    if (key[KEY_LCONTROL] || key[KEY_RCONTROL]) set_pending_quit_signal(SIGINT);
}

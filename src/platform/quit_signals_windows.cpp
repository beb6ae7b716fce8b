// Quit requests noted for the game loop, on Windows: Ctrl+C and Ctrl+Break
// in the console that started the game, the console closed, the user
// logging off or the machine shutting down. Each is noted as the signal
// Linux would have sent, so the loops act on it the same way.
#include "platform/quit_signals.h"

#include <atomic>
#include <csignal>
#include <windows.h>

namespace {

std::atomic<bool> saved_for_quit{false};  // see note_quit_saved

constexpr int SIGNAL_HANGUP = 1;  // SIGHUP's number on Linux: the console went away

volatile LONG quit_signal = 0;  // the last quit request received, 0 = none

// Windows runs this on a thread of its own: it notes the request and says it
// was handled, so Windows does not end the process before the game saves.
// For a closed console, a log-off or a shut-down Windows ends the process
// after a few seconds anyway; the game has that long to save.
BOOL WINAPI note_console_event(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        InterlockedExchange(&quit_signal, SIGINT);
        return TRUE;
    case CTRL_BREAK_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        InterlockedExchange(&quit_signal, SIGTERM);
        return TRUE;
    case CTRL_CLOSE_EVENT:
        InterlockedExchange(&quit_signal, SIGNAL_HANGUP);
        Sleep(5000);  // returning would end the process at once
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// Windows' console events come on a thread of their own, to our handler
// only: the library has none of its own to race with, so nothing is held.
void hold_quit_signals() {}

void install_quit_signals() { SetConsoleCtrlHandler(note_console_event, TRUE); }

int pending_quit_signal() { return static_cast<int>(quit_signal); }

void set_pending_quit_signal(int signal_number) { InterlockedExchange(&quit_signal, signal_number); }

// Windows has no SIGPIPE: a write to a closed pipe fails with an error.
void ignore_broken_pipes() {}

// A Windows program started without a standard stream has none to hand on:
// a file the game opens never takes a standard stream's number.
void keep_standard_streams_open() {}

void note_quit_saved() { saved_for_quit = true; }

bool quit_saved() { return saved_for_quit; }

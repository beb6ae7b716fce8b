// Quit signals noted for the game loop.
#include "platform/quit_signals.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

std::atomic<bool> saved_for_quit{false};  // see note_quit_saved

volatile sig_atomic_t quit_signal = 0;  // the last quit signal received, 0 = none

// The handler: notes the signal, nothing else (only this is safe in a handler).
void note_quit_signal(int signal_number) { quit_signal = signal_number; }

// The signals that end the game, as a set.
sigset_t quit_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

void hold_quit_signals() {
    const sigset_t set = quit_signal_set();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void install_quit_signals() {
    struct sigaction action = {};
    action.sa_handler = note_quit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    signal(SIGXFSZ, SIG_IGN);
    const sigset_t set = quit_signal_set();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

int pending_quit_signal() { return quit_signal; }

void set_pending_quit_signal(int signal_number) { quit_signal = signal_number; }

void ignore_broken_pipes() { signal(SIGPIPE, SIG_IGN); }

void keep_standard_streams_open() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        // The lowest free number is fd itself, since the ones below it are open.
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened > STDERR_FILENO) close(opened);
    }
}

void note_quit_saved() { saved_for_quit = true; }

bool quit_saved() { return saved_for_quit; }

// Signals that end the program (SIGINT, SIGTERM, SIGHUP): the handler only
// notes which one came; the loop that is running acts on it at its next pass,
// as it does on the window's close button, so the game in play is ended
// cleanly (best score kept, settings and recording written).
#pragma once

// Holds the quit signals back, in the calling thread and in every thread it
// starts, until install_quit_signals lets them in. The library puts its own
// handlers on SIGTERM and SIGINT while it starts, and those shut it down
// from whichever thread the signal lands on while start-up is still drawing
// with it: the game aborted or crashed instead of ending. Called by startup
// just before the library starts.
void hold_quit_signals();

// Installs the handlers in place of the library's, lets the held signals in
// (one that came meanwhile is acted on at the first frame), and ignores
// SIGXFSZ so a write beyond the file-size limit fails with an error instead
// of killing the game. Called by startup right after the library starts.
void install_quit_signals();

// Ctrl+C, with either Ctrl, on a handheld's console: the library takes the
// console's keyboard raw, so the terminal turns Ctrl+C into a key and no
// SIGINT ever comes; the key is noted as SIGINT would be, and the game ends
// the same way (best score kept, the console given back). In a desktop
// window Ctrl+C is a key like any other (the terminal's own still signals).
// Called with every key going down or up (`scancode` as the library's
// keyboard callback has it) by the buttons' key watcher, on the library's
// keyboard thread.
void note_quit_key(int scancode);

// The quit signal that came, or 0. Read by the display's close check.
int pending_quit_signal();

// Notes a quit signal as the handler does (0 takes it back). Used by tests.
void set_pending_quit_signal(int signal_number);

// A standard output whose reader has gone (a launcher that quit, a closed
// `| tee`) must not kill the game before it saves: SIGPIPE is ignored, so a
// line printed there fails with EPIPE and is dropped. Called first thing by
// startup, before any line is printed.
void ignore_broken_pipes();

// A standard stream started closed (`skarvelin >&-`) would hand its number to
// the next file the game opens, and the game's lines would be written into
// that file (a settings file being saved among them): each of the three is
// opened on /dev/null when it is closed. Called first thing by startup.
void keep_standard_streams_open();

// Noted by the shell's quit once the best scores, the settings and the
// recording are on disk, just before the library closes. Windows' end of the
// session waits for it before it answers (after the answer Windows may end
// the process at any moment, and the library's closing needs the window's
// thread the answer holds). Read by the Windows window.
void note_quit_saved();
bool quit_saved();

// Starting the library so that its background thread does not cost more than
// its work. That thread reads the window's events and fills the sound card's
// buffer every 10 ms, yet rests only 1 ms at a time between its looks at the
// clock: a thousand wake-ups a second, which cost the game as much processor
// time as drawing and showing its frames.
#pragma once

// How late the background thread's rests may end (Linux timer slack, in
// nanoseconds): its 1 ms rests last up to 5 ms, and it still runs its work
// every 10 ms, as 10 is a whole number of 5 ms rests.
constexpr int BACKGROUND_SLACK_NS = 4000000;

// allegro_init, with the threads it starts allowed BACKGROUND_SLACK_NS of
// slack; the calling thread keeps its own. Returns what allegro_init returns.
// Called by startup; threads started later (the timers') keep the normal
// slack, so frames are paced as before.
int start_library();

// Text and file names as bytes. Every text of the game is plain ASCII (the
// library's UTF-8 reader would loop forever on some stray bytes in a
// hand-edited settings file), and a file name is handed to the system exactly
// as it came from the command line, HOME or the binary's folder: without the
// second half the library would convert "pré" from 8-bit text to UTF-8 a
// second time and find no such file. Called by startup around start_library
// and by the headless runner around its own start.
void use_plain_text_before_start();
void use_plain_text_after_start();

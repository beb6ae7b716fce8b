// Pacing: the 60-per-second frame tick of the page modes that have no retrace
// wait of their own, and the fixed sleeps of the screens. Headless runs switch
// both off so whole games run as fast as the processor allows.
#pragma once

// Starts the 60-per-second tick that wait_for_frame_tick waits on. Called by
// the display once the screen is up, for the modes without a retrace wait.
void start_frame_tick();

// Sleeps until the frame tick has ticked since the last call; returns at once
// when the frame took longer than a tick, or when no tick runs. Called by
// flip_page.
void wait_for_frame_tick();

// Sleeps `us` microseconds, unless screen sleeps are switched off. Used
// wherever a screen waits a fixed time (message flashing, menus, slides).
void screen_sleep_us(long us);

// Gives the processor to other threads for a moment (the menus' busy loops).
void yield_processor();

// Installs what runs every 20 ms of a screen's sleep (the display's look at
// the full-screen keys, so a long banner still answers them); null for none.
// Called by the display when a window opens.
void set_sleep_watcher(void (*watcher)());

// Switches the fixed sleeps off (headless runs) or back on.
void set_screen_sleeps(bool enabled);

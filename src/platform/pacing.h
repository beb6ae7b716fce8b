// Sleeps of the game's screens, which the headless runner can skip.
#pragma once

// Sleeps `us` microseconds unless sleeps are switched off. Used wherever a
// screen waits a fixed time (message flashing, menus).
void pace_sleep_us(long us);

// Switches the fixed sleeps off (headless runs) or back on.
void set_sleeps_enabled(bool enabled);

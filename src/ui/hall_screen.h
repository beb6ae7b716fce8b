// The hall of fame's page: the ten best games over their own picture, shown
// in turn with the title while nobody plays, and the marks of a game that
// plays itself (a demo, a -P playback).
#pragma once

#include <allegro.h>

#include "state/hall.h"

constexpr int HALL_SHOW_PASSES = 600;  // ten seconds at 60 passes a second
constexpr int HALL_ENTRY_SHOW_PASSES = 240;  // four seconds: the hall with a new entry lit

// How the hall's page was left.
enum HallResult {
    HALL_TIMED_OUT,  // nobody pressed anything: the demo comes next
    HALL_TO_TITLE,   // a button other than START: back to the title
    HALL_PLAY,       // START: a game starts as from the title
};

// The hall's picture under its moving chrome band, for pass `pass`. Called by
// draw_hall and the initials screen, which stands on the same picture.
void draw_hall_backdrop(BITMAP *page, int pass);

// Draws the page for one pass: chrome band, picture, the rows of `table`
// (the row `highlight` lit; -1 for none). Called by hall_screen and tests.
void draw_hall(BITMAP *page, const HallTable &table, int highlight, int pass);

// Shows the hall until a button is pressed or HALL_SHOW_PASSES pass; returns
// how it was left. Called by the game loop in the attract cycle.
HallResult hall_screen();

// Covers the help line the hall's picture carries ("ENTER: START  ANY OTHER
// KEY: TITLE") on a screen where the keys do something else. Called by the
// initials screen and hall_entry_screen.
void cover_hall_help(BITMAP *page);

// The hall just after a game entered it: the new row at `place` (0-based)
// lit, for HALL_ENTRY_SHOW_PASSES or until a button is pressed afresh (the
// one that entered the initials must be let go first); the title follows.
// Called by the game over sequence after the entry is saved.
void hall_entry_screen(int place);

// The mark of a game playing itself, drawn over a frame of play: `mark`
// ("DEMO" or "REPLAY") in the top left corner and, when `press_start` is
// set, a blinking "PRESS START" at the bottom. Called by the frame loop.
void draw_self_play_mark(BITMAP *page, const char *mark, bool press_start, int frame);

// A short closing card over the last picture of a playback: "END OF REPLAY"
// and its score, for about two seconds. Called by the game loop after -P.
void end_of_replay_card(int final_score);

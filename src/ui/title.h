// The title screen: the start level, the pause menu, play or quit.
#pragma once

#include <allegro.h>

enum TitleResult {
    TITLE_RUNNING = 0,  // the loop goes on
    TITLE_PLAY = 2,     // start a game at current_level
    TITLE_QUIT = 3,     // leave the program
    TITLE_IDLE = 4,     // nobody touched a button for TITLE_IDLE_PASSES: the attract cycle
};

constexpr int TITLE_COOLDOWN_PASSES = 5;  // passes between two level changes
constexpr int TITLE_IDLE_PASSES = 1200;   // twenty seconds at 60 passes a second

// State of one visit to the title loop.
struct TitleVisit {
    int result;            // TITLE_RUNNING until START or quit
    int scroll;            // source x of the chrome strip, 0..112
    int cooldown;          // passes until input is taken again
    BITMAP *score_panel;   // best score, drawn each pass
    BITMAP *level_panel;   // start level, redrawn after input
    int idle = 0;          // passes in a row without a button
    int passes = 0;        // passes of this visit: the twinkling stars' clock
    bool held_since_menu = false;  // buttons held as the menu closed: none counts until all are let go
};

// Shows the title until the player starts a game or quits; returns
// TITLE_PLAY or TITLE_QUIT, or TITLE_IDLE when `attract` is set and nobody
// pressed a button for TITLE_IDLE_PASSES. Called by the game loop before
// every game.
int title_screen(bool attract = false);

// One pass of the title loop (no retrace wait): chrome, picture, panels,
// input, flip. Called by title_screen and by tests.
void title_pass(TitleVisit &visit);

// Covers the picture's help line, which names the keyboard, with help (the
// machine's own buttons) on a dark strip along the bottom; nullptr leaves the
// picture as it is. Called by title_screen with platform_texts' line, and by
// tests.
void paint_title_help(BITMAP *picture, const char *help);

// Draws "%02d" of current_level + 1 into the level panel. Called on entry and
// after every pass's input.
void render_level_panel(BITMAP *panel);

// The heads-up display drawn over every frame of play.
#pragma once

#include <allegro.h>

extern BITMAP *score_panel;  // the cached score text, 80x12
extern int radar_blink;      // radar blink counter, stepped once per radar draw

// Makes the score panel. Called once by startup.
void create_score_panel();

// Score panel, frame-rate bar, radar and status icons, in that order.
// Called at the end of every frame of play.
void draw_hud(BITMAP *page);

// The radar with its humanoid and shield bars.
void draw_radar(BITMAP *page, int humanoids_in_play);

// Smart-bomb, spare-life, hyperspace-ready and weapon icons.
void draw_status_icons(BITMAP *page, int lives_left, int bombs);

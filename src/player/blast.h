// The Organic Blast, the ship's smart bomb.
#pragma once

#include <allegro.h>

// One frame of the blast's static; detonates on its tenth frame. Called by
// update_ship while the ship flies and blast_counter > 0.
void run_blast(BITMAP *page, int cam_x, int cam_y);

// Destroys the common aliens on screen and clears every alien shot.
void detonate_blast(int cam_x, int cam_y);

// The player's ship as a small vector model, so the game's 32 headings, the HUD's
// spare-ship icons and the title screen all show the same craft.
#pragma once

#include "canvas.h"
#include "raster.h"

// Paints the ship centred at `centre`, nose pointing `heading` radians clockwise from +x,
// at `scale` times its in-game size (about 17 pixels nose to tail), lit from the top left.
void paint_ship(Layer &layer, Vec2 centre, float heading, float scale, int ss = 6);

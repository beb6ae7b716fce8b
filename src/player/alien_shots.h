// The aliens' shots: straight, homing and splitting.
#pragma once

#include <allegro.h>

#include "alien/alien.h"
#include "player/shot.h"

constexpr int MAX_ALIEN_SHOTS = MAX_ALIENS;

enum AlienShotKind : int {
    ALIENSHOT_STRAIGHT = 0,
    ALIENSHOT_HOMING = 1,
    ALIENSHOT_SPLITTING = 2,
};

extern Shot alien_shots[MAX_ALIEN_SHOTS];  // slot i belongs to alien slot i

// Moves, tests against the ship and draws every alien shot. Called by the
// frame loop after the ship update.
void update_alien_shots(BITMAP *page, int cam_x, int cam_y);

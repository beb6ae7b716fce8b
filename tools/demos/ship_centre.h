// Where the pilots outside the game measure from: the centre of the ship's
// hit box, and the way from there to a point or an alien. The demos' pilot
// (tools/demos), the made-up input of make_demo and the soak's pilot
// (tests/soak) all aim with these, so they aim alike.
#pragma once

#include <cmath>

#include "alien/alien.h"
#include "player/ship.h"

// The ship's hit box is 9 x 7 pixels at (7, 7) of its 24 x 24 sprite
// (box_touches_ship): its centre, in world pixels. Called by way_from_ship.
inline double ship_centre_x_px() { return ship.x / 65536.0 + 11.5; }
inline double ship_centre_y_px() { return ship.y / 65536.0 + 10.5; }

// The way from the ship's hit box centre to a point, in pixels.
struct Way {
    double dx, dy, d;
};

// The way to a world point in Fixed. Called by the pilots for every alien,
// shot and goal they weigh.
inline Way way_from_ship(Fixed x, Fixed y) {
    const double dx = x / 65536.0 - ship_centre_x_px();
    const double dy = y / 65536.0 - ship_centre_y_px();
    return {dx, dy, std::sqrt(dx * dx + dy * dy)};
}

// The way to an alien's hit box centre. Called by the pilots.
inline Way way_to_alien(const Alien &a) {
    return way_from_ship(a.x + a.box_x + a.box_w / 2, a.y + a.box_y + a.box_h / 2);
}

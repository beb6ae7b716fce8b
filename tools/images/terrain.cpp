// The planet surface: the world background the game scrolls under everything.
#include "generators.h"
#include "terrain_maps.h"

#include <algorithm>

// Central difference, clamped at the edges of the world; used when placing towns, roads
// and colours.
float TerrainMaps::slope(int x, int y) const {
    const int x0 = std::max(0, x - 1), x1 = std::min(W - 1, x + 1);
    const int y0 = std::max(0, y - 1), y1 = std::min(H - 1, y + 1);
    const float gx = (h(x1, y) - h(x0, y)) / float(x1 - x0);
    const float gy = (h(x, y1) - h(x, y0)) / float(y1 - y0);
    return std::max(std::abs(gx), std::abs(gy));
}

// The world background (main's image table, and the title screen through Context):
// relief first, then the water that runs over it, the people who settle by it, the
// colours of it all, and the craters left by the invasion.
Canvas make_back(Context &) {
    TerrainMaps maps;
    build_relief(maps);
    build_water(maps);
    plan_settlements(maps);
    Canvas img = paint_ground(maps);
    draw_settlements(img, maps);
    draw_craters(img, maps);
    return img;
}

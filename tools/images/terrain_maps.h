// The fields the planet surface is built from, shared by the terrain steps: relief,
// water, settlements and craters each fill or read some of them.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas.h"
#include "raster.h"

struct TerrainMaps {
    static constexpr int W = 1600, H = 1200;
    // Coarse grid for water flow and road routing.
    static constexpr int CELL = 4;
    static constexpr int GW = W / CELL, GH = H / CELL;

    std::vector<float> height;      // below 0: sea depth; 0..1: land height
    std::vector<float> moisture;    // 0 dry .. 1 wet
    std::vector<float> river;       // river water coverage per pixel, 0..1
    std::vector<std::uint8_t> lake; // lake depth where a lake stands (1 shallow .. 255), else 0
    std::vector<Vec2> towns;        // settlement centres
    std::vector<std::vector<Vec2>> roads; // road polylines

    TerrainMaps()
        : height(std::size_t(W) * H), moisture(std::size_t(W) * H), river(std::size_t(W) * H),
          lake(std::size_t(W) * H) {}
    static std::size_t idx(int x, int y) { return std::size_t(y) * W + std::size_t(x); }
    static bool inside(int x, int y) { return x >= 0 && y >= 0 && x < W && y < H; }
    float h(int x, int y) const { return height[idx(x, y)]; }
    bool sea(int x, int y) const { return height[idx(x, y)] < 0.0f; }
    bool wet(int x, int y) const {
        const std::size_t i = idx(x, y);
        return height[i] < 0.0f || lake[i] != 0 || river[i] >= 0.5f;
    }
    // Steepness of the land at a pixel (height change per pixel, central difference).
    float slope(int x, int y) const;
};

// Height and moisture fields (terrain_relief.cpp).
void build_relief(TerrainMaps &maps);
// Rivers traced downhill to the sea and the lakes they fill (terrain_water.cpp).
void build_water(TerrainMaps &maps);
// Town sites and the roads between them (terrain_settlements.cpp).
void plan_settlements(TerrainMaps &maps);
// Ground colours: sea, shore, biomes, forests, fields, rivers (terrain_paint.cpp).
Canvas paint_ground(const TerrainMaps &maps);
// Roads, then buildings, over the painted ground (terrain_settlements.cpp).
void draw_settlements(Canvas &img, const TerrainMaps &maps);
// Impact craters on land (terrain_craters.cpp).
void draw_craters(Canvas &img, const TerrainMaps &maps);

// Rivers and lakes: water is routed over a coarse grid by a priority flood from the
// sea, which gives every land cell a downhill path to the coast and fills hollows into
// lakes; cells that drain a large enough area become rivers.
#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <vector>

#include "rng.h"
#include "terrain_maps.h"

namespace {

using M = TerrainMaps;
constexpr float FLOOD_STEP = 1e-5f;       // minimum drop per cell so flats still drain
constexpr float LAKE_DEPTH = 0.015f;      // how far below the spill level a pixel must lie
constexpr float LAKE_TOP = 0.42f;         // no lakes on the high ground (they would be tarns)
constexpr float RIVER_CATCHMENT = 260.0f; // rain-weighted cells a river needs to start
constexpr float JITTER = 1.3f;            // pixels a river point may stray from its cell centre
constexpr std::uint64_t SEED_JITTER = 0x21CE;

// Where a river passes through a grid cell: the centre nudged by a fixed hash. Used by
// build_water.
Vec2 cell_point(int cx, int cy) {
    const std::uint64_t hx = hash2(cx, cy, SEED_JITTER), hy = hash2(cx, cy, SEED_JITTER + 1);
    return {float(cx * M::CELL) + M::CELL / 2.0f + (hash_unit(hx) - 0.5f) * 2.0f * JITTER,
            float(cy * M::CELL) + M::CELL / 2.0f + (hash_unit(hy) - 0.5f) * 2.0f * JITTER};
}

// Adds a round-ended stroke of the given half-width to the river coverage map; used by
// build_water.
void stroke(M &maps, Vec2 a, Vec2 b, float half_width) {
    const int x0 = int(std::floor(std::min(a.x, b.x) - half_width - 1));
    const int x1 = int(std::ceil(std::max(a.x, b.x) + half_width + 1));
    const int y0 = int(std::floor(std::min(a.y, b.y) - half_width - 1));
    const int y1 = int(std::ceil(std::max(a.y, b.y) + half_width + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (!M::inside(x, y))
                continue;
            const float d = segment_distance({x + 0.5f, y + 0.5f}, a, b);
            const float cover = std::clamp(half_width + 0.5f - d, 0.0f, 1.0f);
            float &r = maps.river[M::idx(x, y)];
            r = std::max(r, cover);
        }
}

} // namespace

// Fills maps.river and maps.lake from maps.height and maps.moisture; called by make_back.
void build_water(TerrainMaps &maps) {
    const int n = M::GW * M::GH;
    std::vector<float> ground(n), level(n);
    std::vector<int> parent(n, -1), order;
    std::vector<char> seen(n, 0);
    order.reserve(static_cast<std::size_t>(n));
    for (int cy = 0; cy < M::GH; ++cy)
        for (int cx = 0; cx < M::GW; ++cx)
            ground[cy * M::GW + cx] =
                maps.h(cx * M::CELL + M::CELL / 2, cy * M::CELL + M::CELL / 2);

    // Outlets: the sea, and the world's edge (rivers may run off the map).
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    for (int cy = 0; cy < M::GH; ++cy)
        for (int cx = 0; cx < M::GW; ++cx) {
            const int i = cy * M::GW + cx;
            const bool edge = cx == 0 || cy == 0 || cx == M::GW - 1 || cy == M::GH - 1;
            if (ground[i] < 0.0f || edge) {
                seen[i] = 1;
                level[i] = ground[i];
                open.push({level[i], i});
            }
        }
    while (!open.empty()) {
        const int c = open.top().second;
        open.pop();
        order.push_back(c);
        const int cx = c % M::GW, cy = c / M::GW;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = cx + dx, ny = cy + dy;
                if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= M::GW || ny >= M::GH)
                    continue;
                const int k = ny * M::GW + nx;
                if (seen[k])
                    continue;
                seen[k] = 1;
                level[k] = std::max(ground[k], level[c] + FLOOD_STEP);
                parent[k] = c;
                open.push({level[k], k});
            }
    }

    // Rain runs down the tree: each cell passes what it gathered to its parent.
    std::vector<float> flow(n, 0.0f);
    for (int i = 0; i < n; ++i)
        if (ground[i] >= 0.0f) {
            const int px = (i % M::GW) * M::CELL, py = (i / M::GW) * M::CELL;
            flow[i] = 0.5f + maps.moisture[M::idx(px, py)];
        }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (parent[*it] >= 0)
            flow[parent[*it]] += flow[*it];

    // Lakes: pixels well below the spill level of their hollow (level interpolated).
    for (int y = 0; y < M::H; ++y)
        for (int x = 0; x < M::W; ++x) {
            if (maps.sea(x, y))
                continue;
            const float gx = std::clamp((x + 0.5f) / M::CELL - 0.5f, 0.0f, M::GW - 1.001f);
            const float gy = std::clamp((y + 0.5f) / M::CELL - 0.5f, 0.0f, M::GH - 1.001f);
            const int ix = int(gx), iy = int(gy);
            const float u = gx - float(ix), v = gy - float(iy);
            auto L = [&](int a, int b) { return level[b * M::GW + a]; };
            const float surface = (L(ix, iy) * (1 - u) + L(ix + 1, iy) * u) * (1 - v) +
                                  (L(ix, iy + 1) * (1 - u) + L(ix + 1, iy + 1) * u) * v;
            const float depth = surface - maps.h(x, y);
            if (depth > LAKE_DEPTH && surface < LAKE_TOP)
                maps.lake[M::idx(x, y)] = static_cast<std::uint8_t>(
                    std::clamp(1.0f + (depth - LAKE_DEPTH) * 2500.0f, 1.0f, 255.0f));
        }

    // Rivers: smooth curves through the cell points, widening downstream.
    for (int i = 0; i < n; ++i) {
        if (ground[i] < 0.0f || flow[i] < RIVER_CATCHMENT || parent[i] < 0)
            continue;
        const int p = parent[i];
        const int g = parent[p] >= 0 ? parent[p] : p;
        const Vec2 a = cell_point(i % M::GW, i / M::GW);
        const Vec2 b = cell_point(p % M::GW, p / M::GW);
        const Vec2 c = cell_point(g % M::GW, g / M::GW);
        const float half =
            std::clamp(0.35f + 0.42f * std::log2(flow[i] / RIVER_CATCHMENT), 0.35f, 2.4f);
        // Quadratic curve from the middle of a-b to the middle of b-c, with b as control.
        const Vec2 s = (a + b) * 0.5f, e = (b + c) * 0.5f;
        Vec2 prev = s;
        constexpr int STEPS = 4;
        for (int k = 1; k <= STEPS; ++k) {
            const float t = float(k) / STEPS;
            const Vec2 q = s * ((1 - t) * (1 - t)) + b * (2 * (1 - t) * t) + e * (t * t);
            stroke(maps, prev, q, half);
            prev = q;
        }
    }
}

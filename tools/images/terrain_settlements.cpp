// Towns by the water and the roads that join them.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <queue>
#include <vector>

#include "rng.h"
#include "terrain_maps.h"

namespace {

using M = TerrainMaps;
constexpr int MAX_TOWNS = 8;
constexpr int SITE_TRIES = 6000;
constexpr float TOWN_SPACING = 260.0f;
constexpr std::uint64_t SEED_TOWNS = 0x7011;
constexpr float PI = std::numbers::pi_v<float>;

constexpr Rgb ROAD{126, 112, 86};
constexpr Rgb BRIDGE{96, 72, 48};
constexpr Rgb STREET{104, 98, 90};

// Roof colours of ordinary houses.
enum RoofId { ROOF_TERRACOTTA, ROOF_SLATE, ROOF_THATCH, ROOF_DARK_TILE, NUM_ROOFS };
constexpr std::array<Rgb, NUM_ROOFS> ROOFS = {{
    {134, 64, 48},  // ROOF_TERRACOTTA
    {108, 100, 96}, // ROOF_SLATE
    {140, 106, 72}, // ROOF_THATCH
    {100, 58, 52},  // ROOF_DARK_TILE
}};
constexpr Rgb HALL_ROOF{84, 96, 120};

// True when some water lies within `radius` pixels of (x, y) (sampled on rings); used to
// pick town sites.
bool near_water(const M &maps, int x, int y, float radius) {
    for (float r = 10.0f; r <= radius; r += 10.0f)
        for (int k = 0; k < 16; ++k) {
            const float a = 2.0f * PI * float(k) / 16.0f;
            const int px = x + int(r * std::cos(a)), py = y + int(r * std::sin(a));
            if (M::inside(px, py) && maps.wet(px, py))
                return true;
        }
    return false;
}

// Cost of building road through one grid cell (for route): slopes, heights and water are
// dear.
float cell_cost(const M &maps, int cx, int cy) {
    const int x = cx * M::CELL + M::CELL / 2, y = cy * M::CELL + M::CELL / 2;
    float c = 1.0f + 400.0f * maps.slope(x, y);
    if (maps.sea(x, y))
        c += 60.0f;
    else if (maps.wet(x, y))
        c += 14.0f;
    if (maps.h(x, y) > 0.5f)
        c += 6.0f;
    return c;
}

// Cheapest grid path between two pixels (Dijkstra with an A* estimate); used by
// plan_settlements for every road.
std::vector<Vec2> route(const M &maps, Vec2 from, Vec2 to) {
    const int n = M::GW * M::GH;
    const int start = int(from.y) / M::CELL * M::GW + int(from.x) / M::CELL;
    const int goal = int(to.y) / M::CELL * M::GW + int(to.x) / M::CELL;
    std::vector<float> dist(n, 1e30f);
    std::vector<int> prev(n, -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    auto estimate = [&](int i) {
        return std::hypot(float(i % M::GW - goal % M::GW), float(i / M::GW - goal / M::GW));
    };
    dist[start] = 0.0f;
    open.push({estimate(start), start});
    while (!open.empty()) {
        const auto [f, c] = open.top();
        open.pop();
        if (c == goal)
            break;
        if (f - estimate(c) > dist[c] + 1e-3f)
            continue;
        const int cx = c % M::GW, cy = c / M::GW;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = cx + dx, ny = cy + dy;
                if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= M::GW || ny >= M::GH)
                    continue;
                const int k = ny * M::GW + nx;
                const float step = (dx != 0 && dy != 0 ? 1.4142f : 1.0f) * cell_cost(maps, nx, ny);
                if (dist[c] + step < dist[k]) {
                    dist[k] = dist[c] + step;
                    prev[k] = c;
                    open.push({dist[k] + estimate(k), k});
                }
            }
    }
    std::vector<Vec2> path;
    for (int c = goal; c >= 0; c = prev[c])
        path.push_back({float(c % M::GW * M::CELL) + M::CELL / 2.0f,
                        float(c / M::GW * M::CELL) + M::CELL / 2.0f});
    std::reverse(path.begin(), path.end());
    // Two rounds of corner cutting turn the grid steps into easy curves.
    for (int round = 0; round < 2 && path.size() > 2; ++round) {
        std::vector<Vec2> smooth{path.front()};
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            smooth.push_back(path[i] * 0.75f + path[i + 1] * 0.25f);
            smooth.push_back(path[i] * 0.25f + path[i + 1] * 0.75f);
        }
        smooth.push_back(path.back());
        path = smooth;
    }
    return path;
}

// One-pixel line (roads and streets); water under it turns into a bridge.
void draw_path(Canvas &img, const M &maps, Vec2 a, Vec2 b, Rgb colour) {
    const float len = length(b - a);
    const int steps = std::max(1, int(len * 3.0f));
    for (int k = 0; k <= steps; ++k) {
        const Vec2 p = a + (b - a) * (float(k) / float(steps));
        const int x = int(p.x), y = int(p.y);
        if (!M::inside(x, y))
            continue;
        img.at(x, y) = maps.wet(x, y) ? BRIDGE : colour;
    }
}

// Darkens a pixel of the ground; used for building shadows.
void darken(Canvas &img, int x, int y, float k) {
    if (!img.inside(x, y))
        return;
    img.at(x, y) = to_rgb(scale(to_col(img.at(x, y)), k));
}

// A building (for draw_settlements): roof with a lit edge, shadow cast to the lower right.
void draw_building(Canvas &img, const M &maps, int x, int y, int w, int h, Rgb roof) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (!M::inside(x + i, y + j) || maps.wet(x + i, y + j))
                return;
    for (int j = 0; j <= h; ++j)
        darken(img, x + w, y + j, 0.55f);
    for (int i = 1; i <= w; ++i)
        darken(img, x + i, y + h, 0.55f);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            Col c = to_col(roof);
            if (j == 0 || i == 0)
                c = scale(c, 1.25f);
            else if (w >= 3 && i == w / 2)
                c = scale(c, 0.8f); // ridge line
            img.at(x + i, y + j) = to_rgb(c);
        }
}

} // namespace

// Chooses town sites on low, gentle land near water, then joins them with roads along
// a minimum spanning tree. Called by make_back before the ground is painted.
void plan_settlements(TerrainMaps &maps) {
    Rng rng(SEED_TOWNS);
    for (int t = 0; t < SITE_TRIES && int(maps.towns.size()) < MAX_TOWNS; ++t) {
        const int x = rng.between(70, M::W - 70), y = rng.between(70, M::H - 70);
        const float h = maps.h(x, y);
        if (h < 0.03f || h > 0.30f || maps.wet(x, y) || maps.slope(x, y) > 0.0035f)
            continue;
        if (!near_water(maps, x, y, 50.0f))
            continue;
        bool crowded = false;
        for (Vec2 c : maps.towns)
            crowded = crowded || length(c - Vec2{float(x), float(y)}) < TOWN_SPACING;
        if (!crowded)
            maps.towns.push_back({float(x), float(y)});
    }

    // Prim's tree over straight-line distances.
    const std::size_t n = maps.towns.size();
    std::vector<char> joined(n, 0);
    if (n > 0)
        joined[0] = 1;
    for (std::size_t added = 1; added < n; ++added) {
        float best = 1e30f;
        std::size_t ba = 0, bb = 0;
        for (std::size_t a = 0; a < n; ++a)
            for (std::size_t b = 0; b < n; ++b)
                if (joined[a] && !joined[b] && length(maps.towns[a] - maps.towns[b]) < best) {
                    best = length(maps.towns[a] - maps.towns[b]);
                    ba = a;
                    bb = b;
                }
        joined[bb] = 1;
        maps.roads.push_back(route(maps, maps.towns[ba], maps.towns[bb]));
    }
}

// Roads first so houses sit on top of them; each town has a few streets, houses along
// them and a hall at the centre. Called by make_back after the ground is painted.
void draw_settlements(Canvas &img, const TerrainMaps &maps) {
    for (const auto &road : maps.roads)
        for (std::size_t i = 0; i + 1 < road.size(); ++i)
            draw_path(img, maps, road[i], road[i + 1], ROAD);

    for (std::size_t t = 0; t < maps.towns.size(); ++t) {
        Rng rng(SEED_TOWNS + 100 + t);
        const Vec2 c = maps.towns[t];
        const int streets = rng.between(2, 3);
        std::vector<std::pair<Vec2, Vec2>> lines;
        const float base = rng.range(0.0f, PI);
        for (int s = 0; s < streets; ++s) {
            const float a = base + float(s) * PI / float(streets) + rng.range(-0.2f, 0.2f);
            const float len = rng.range(30.0f, 48.0f);
            const Vec2 d{std::cos(a), std::sin(a)};
            lines.push_back({c - d * len, c + d * len});
            draw_path(img, maps, c - d * len, c + d * len, STREET);
        }
        const int houses = rng.between(90, 130);
        for (int k = 0; k < houses; ++k) {
            const auto &[a, b] =
                lines[static_cast<std::size_t>(rng.between(0, int(lines.size()) - 1))];
            // Denser toward the middle of the street.
            const float u = 0.5f + (rng.unit() - 0.5f) * (0.3f + 0.7f * rng.unit());
            const Vec2 along = a + (b - a) * u;
            const Vec2 dir = (b - a) * (1.0f / length(b - a));
            const float side = (rng.unit() < 0.5f ? -1.0f : 1.0f) * rng.range(2.5f, 9.0f);
            const Vec2 p = along + Vec2{-dir.y, dir.x} * side;
            const int w = rng.between(2, 4), h = rng.between(2, 3);
            draw_building(img, maps, int(p.x) - w / 2, int(p.y) - h / 2, w, h,
                          ROOFS[static_cast<std::size_t>(rng.between(0, NUM_ROOFS - 1))]);
        }
        draw_building(img, maps, int(c.x) - 3, int(c.y) - 2, 6, 5, HALL_ROOF);
    }
}

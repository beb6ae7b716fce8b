// Geometry tests and the solid-colour shape helpers.
#include "raster.h"

#include <algorithm>

// Crossing-number test; used by the ship model and the boss hull.
bool inside_polygon(const std::vector<Vec2> &poly, Vec2 p) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// Clamped projection distance; used for capsules, beams and legs.
float segment_distance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return length(p - (a + ab * t));
}

// Fills an axis-aligned ellipse; used by the boss turrets and the title exhaust.
void fill_ellipse(Layer &layer, Vec2 centre, float rx, float ry, Col c, int ss) {
    shade(layer, int(std::floor(centre.x - rx)), int(std::floor(centre.y - ry)),
          int(std::ceil(centre.x + rx)) + 1, int(std::ceil(centre.y + ry)) + 1, ss,
          [&](float x, float y, Col &out) {
              const float dx = (x - centre.x) / rx, dy = (y - centre.y) / ry;
              out = c;
              return dx * dx + dy * dy <= 1.0f;
          });
}

// Fills every point within `radius` of the segment a-b; used by the boss's gun barrels.
void fill_capsule(Layer &layer, Vec2 a, Vec2 b, float radius, Col c, int ss) {
    shade(layer, int(std::floor(std::min(a.x, b.x) - radius)),
          int(std::floor(std::min(a.y, b.y) - radius)),
          int(std::ceil(std::max(a.x, b.x) + radius)) + 1,
          int(std::ceil(std::max(a.y, b.y) + radius)) + 1, ss, [&](float x, float y, Col &out) {
              out = c;
              return segment_distance({x, y}, a, b) <= radius;
          });
}

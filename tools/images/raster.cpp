// Geometry tests and the solid-colour shape helpers.
#include "raster.h"

#include <algorithm>

// Crossing-number test; used by fill_polygon and the ship model.
bool inside_polygon(const std::vector<Vec2>& poly, Vec2 p)
{
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// Clamped projection distance; used for capsules, beams and legs.
float segment_distance(Vec2 p, Vec2 a, Vec2 b)
{
    const Vec2 ab = b - a;
    const float len2 = dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return length(p - (a + ab * t));
}

// Fills a polygon in one colour over its bounding box.
void fill_polygon(Layer& layer, const std::vector<Vec2>& poly, Col c, int ss)
{
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 v : poly) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
    }
    shade(layer, int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)) + 1,
          int(std::ceil(y1)) + 1, ss, [&](float x, float y, Col& out) {
              out = c;
              return inside_polygon(poly, {x, y});
          });
}

// Fills an axis-aligned ellipse.
void fill_ellipse(Layer& layer, Vec2 centre, float rx, float ry, Col c, int ss)
{
    shade(layer, int(std::floor(centre.x - rx)), int(std::floor(centre.y - ry)),
          int(std::ceil(centre.x + rx)) + 1, int(std::ceil(centre.y + ry)) + 1, ss,
          [&](float x, float y, Col& out) {
              const float dx = (x - centre.x) / rx, dy = (y - centre.y) / ry;
              out = c;
              return dx * dx + dy * dy <= 1.0f;
          });
}

// Fills every point within `radius` of the segment a-b.
void fill_capsule(Layer& layer, Vec2 a, Vec2 b, float radius, Col c, int ss)
{
    shade(layer, int(std::floor(std::min(a.x, b.x) - radius)),
          int(std::floor(std::min(a.y, b.y) - radius)),
          int(std::ceil(std::max(a.x, b.x) + radius)) + 1,
          int(std::ceil(std::max(a.y, b.y) + radius)) + 1, ss, [&](float x, float y, Col& out) {
              out = c;
              return segment_distance({x, y}, a, b) <= radius;
          });
}

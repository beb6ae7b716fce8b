// Supersampled shape painting onto a Layer. A shape is a function of a sub-pixel
// position that says whether the point is inside and, if so, its colour; the pixel
// gets the covered fraction and the average colour of its inside samples.
#pragma once

#include <cmath>
#include <vector>

#include "canvas.h"

struct Vec2 {
    float x = 0, y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, float k) {
    return {a.x * k, a.y * k};
}
inline float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float length(Vec2 a) {
    return std::sqrt(dot(a, a));
}
// Rotates a vector by `rad` radians (clockwise on screen, since y points down).
inline Vec2 rotate(Vec2 v, float rad) {
    const float c = std::cos(rad), s = std::sin(rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Paints a shader over the pixels of the box [x0, x1) x [y0, y1) with ss x ss samples per
// pixel; shader(px, py, Col& out) returns true when the sample point is inside.
template <class Shader>
void shade(Layer &layer, int x0, int y0, int x1, int y1, int ss, Shader &&shader) {
    const float step = 1.0f / static_cast<float>(ss);
    const float total = static_cast<float>(ss * ss);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (!layer.inside(x, y))
                continue;
            int hits = 0;
            Col acc{};
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    Col c;
                    const float px = static_cast<float>(x) + (static_cast<float>(i) + 0.5f) * step;
                    const float py = static_cast<float>(y) + (static_cast<float>(j) + 0.5f) * step;
                    if (shader(px, py, c)) {
                        ++hits;
                        acc.r += c.r;
                        acc.g += c.g;
                        acc.b += c.b;
                    }
                }
            if (hits == 0)
                continue;
            const float inv = 1.0f / static_cast<float>(hits);
            layer.paint(x, y, {acc.r * inv, acc.g * inv, acc.b * inv},
                        static_cast<float>(hits) / total);
        }
}

// Even-odd point-in-polygon test.
bool inside_polygon(const std::vector<Vec2> &poly, Vec2 p);

// Distance from p to the segment a-b.
float segment_distance(Vec2 p, Vec2 a, Vec2 b);

// Solid-colour helpers built on shade(): an ellipse and a round-capped line.
void fill_ellipse(Layer &layer, Vec2 centre, float rx, float ry, Col c, int ss = 4);
void fill_capsule(Layer &layer, Vec2 a, Vec2 b, float radius, Col c, int ss = 4);

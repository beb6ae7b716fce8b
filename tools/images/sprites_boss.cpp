// The mothership: armoured hull filling its hit box (x 10..53, y 7..27 of each frame),
// side engines, gun turrets, a scanning red eye and a ring of rotating lights.
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "generators.h"
#include "palette.h"
#include "raster.h"

namespace {

constexpr int FRAMES = 4;
constexpr int FRAME_W = 64, FRAME_H = 34;
constexpr float PI = std::numbers::pi_v<float>;

constexpr Col HULL{92, 98, 116};
constexpr Col HULL_LIT{170, 176, 192};
constexpr Col HULL_DARK{40, 42, 56};
constexpr Col SEAM{54, 56, 72};
constexpr Col RIVET{140, 146, 160};
constexpr Col HAZARD{186, 34, 30};
constexpr Col ENGINE_METAL{70, 72, 88};
constexpr Rgb BOSS_RIM{10, 8, 16};

// The armoured hull outline: a box with clipped corners.
const std::vector<Vec2> HULL_SHAPE = {{12, 5},  {52, 5},  {56, 9}, {56, 25},
                                      {52, 29}, {12, 29}, {8, 25}, {8, 9}};

// Gun turrets: barrel base centre and direction (up or down).
struct Turret {
    float x, y, dir;
};
enum TurretId {
    TURRET_TOP_LEFT,
    TURRET_TOP_RIGHT,
    TURRET_BOTTOM_LEFT,
    TURRET_BOTTOM_RIGHT,
    NUM_TURRETS
};
constexpr std::array<Turret, NUM_TURRETS> TURRETS = {{
    {20.0f, 5.0f, -1.0f}, // TURRET_TOP_LEFT
    {44.0f, 5.0f, -1.0f}, // TURRET_TOP_RIGHT
    {20.0f, 29.0f, 1.0f}, // TURRET_BOTTOM_LEFT
    {44.0f, 29.0f, 1.0f}, // TURRET_BOTTOM_RIGHT
}};

// Running lights along the top and bottom edges, in a loop: left to right along the
// top, right to left along the bottom.
constexpr int LIGHTS_PER_EDGE = 8;
constexpr int LIGHT_X0 = 18, LIGHT_STEP = 4, LIGHT_TOP_Y = 7, LIGHT_BOTTOM_Y = 26;
constexpr float CX = 32.0f, CY = 17.0f;

// Engine pods on both flanks; their exhaust glow pulses with the frame. Used by make_boss.
void paint_engines(Layer &layer, int frame) {
    constexpr std::array<float, FRAMES> PULSE = {1.0f, 0.7f, 0.45f, 0.7f};
    const float p = PULSE[static_cast<std::size_t>(frame)];
    for (int side = 0; side < 2; ++side) {
        const float inner = side == 0 ? 10.0f : 54.0f;
        const float outer = side == 0 ? 2.0f : 62.0f;
        shade(layer, 0, 9, FRAME_W, 26, 4, [&](float x, float y, Col &out) {
            const float lo = std::fmin(inner, outer), hi = std::fmax(inner, outer);
            if (x < lo || x > hi || y < 11.0f || y > 23.0f)
                return false;
            const float v = (y - 11.0f) / 12.0f; // cylinder shading top to bottom
            out = mix(HULL_LIT, HULL_DARK, std::fabs(v - 0.3f) * 1.4f);
            out = mix(out, ENGINE_METAL, 0.4f);
            // Cooling fins.
            if (static_cast<int>(std::floor(y)) % 3 == 0)
                out = mix(out, HULL_DARK, 0.5f);
            // Exhaust at the outer end.
            const float d = std::fabs(x - outer);
            if (d < 2.5f) {
                const float heat = (1.0f - d / 2.5f) * p * (1.0f - std::fabs(v - 0.5f) * 1.6f);
                if (heat > 0.05f)
                    out = heat > 0.55f
                              ? mix(Col{255, 200, 80}, Col{255, 255, 220}, (heat - 0.55f) * 2.2f)
                              : mix(Col{120, 30, 20}, Col{255, 120, 30}, heat / 0.55f);
            }
            return true;
        });
    }
}

// Twin-barrelled gun turrets above and below the hull; used by make_boss.
void paint_turrets(Layer &layer) {
    for (const Turret &t : TURRETS) {
        for (float off : {-1.5f, 1.5f}) {
            const Vec2 a{t.x + off, t.y}, b{t.x + off, t.y + t.dir * 4.2f};
            fill_capsule(layer, a, b, 0.75f, Col{120, 124, 140});
        }
        fill_ellipse(layer, {t.x, t.y + t.dir * 0.5f}, 3.6f, 1.8f, Col{70, 72, 90});
    }
}

// The hull plate: bevelled edges, seams, rivets and hazard bands; used by make_boss.
void paint_hull(Layer &layer) {
    shade(layer, 6, 3, 58, 31, 4, [&](float x, float y, Col &out) {
        if (!inside_polygon(HULL_SHAPE, {x, y}))
            return false;
        // Distance to the outline edges, to bevel them.
        float edge = 1e9f;
        Vec2 normal{};
        for (std::size_t i = 0, j = HULL_SHAPE.size() - 1; i < HULL_SHAPE.size(); j = i++) {
            const float d = segment_distance({x, y}, HULL_SHAPE[j], HULL_SHAPE[i]);
            if (d < edge) {
                edge = d;
                const Vec2 e = HULL_SHAPE[i] - HULL_SHAPE[j];
                normal = Vec2{e.y, -e.x} * (1.0f / length(e)); // outward for this winding
            }
        }
        Col c = HULL;
        if (edge < 1.6f) {
            const float facing = -0.6f * normal.x - 0.8f * normal.y; // toward the top-left light
            c = facing > 0 ? mix(HULL, HULL_LIT, 0.4f + 0.6f * facing)
                           : mix(HULL, HULL_DARK, 0.5f - 0.5f * facing);
        } else {
            // Gentle top-to-bottom falloff across the plate.
            c = mix(mix(HULL, HULL_LIT, 0.25f), mix(HULL, HULL_DARK, 0.3f), (y - 5.0f) / 24.0f);
            const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
            // Hazard bands near both short ends.
            if ((ix >= 11 && ix <= 13) || (ix >= 50 && ix <= 52))
                c = ((ix + iy) % 4 < 2) ? HAZARD : mix(HULL_DARK, HAZARD, 0.25f);
            // Seams: two long ones and staggered short ones.
            else if (iy == 10 || iy == 24)
                c = SEAM;
            else if ((iy < 10 || iy > 24) && (ix - 2) % 8 == 0)
                c = SEAM;
            else if ((iy == 9 || iy == 25) && ix % 3 == 0)
                c = RIVET;
            // Exhaust grilles either side of the dome.
            else if (((ix >= 15 && ix <= 18) || (ix >= 46 && ix <= 49)) && iy >= 13 && iy <= 21)
                c = (ix % 2 == 0) ? HULL_DARK : mix(HULL, HULL_LIT, 0.3f);
        }
        out = c;
        return true;
    });
}

// Raised command dome with a red eye that scans across its slit; used by make_boss.
void paint_dome(Layer &layer, int frame) {
    constexpr std::array<float, FRAMES> SCAN = {-2.5f, -0.8f, 2.5f, 0.8f};
    const float pupil = CX + SCAN[static_cast<std::size_t>(frame)];
    shade(layer, 18, 8, 47, 27, 4, [&](float x, float y, Col &out) {
        const float dx = (x - CX) / 12.0f, dy = (y - CY) / 7.2f;
        const float d2 = dx * dx + dy * dy;
        if (d2 > 1.0f)
            return false;
        const float dz = std::sqrt(1.0f - d2);
        const float light = std::fmax(0.0f, -0.45f * dx - 0.6f * dy + 0.66f * dz);
        Col c = mix(Col{36, 36, 52}, Col{150, 150, 176}, light);
        if (d2 > 0.78f)
            c = mix(c, Col{24, 24, 36}, 0.5f); // collar
        // The eye slit.
        const float ex = (x - CX) / 7.5f, ey = (y - CY) / 2.3f;
        if (ex * ex + ey * ey <= 1.0f) {
            const float glow = 1.0f - std::fmin(1.0f, std::fabs(x - pupil) / 4.0f);
            c = mix(Col{80, 0, 10}, Col{230, 20, 30}, 0.5f + 0.5f * glow);
            if (std::fabs(x - pupil) < 1.2f && std::fabs(y - CY) < 1.3f)
                c = {255, 220, 160};
        }
        out = c;
        return true;
    });
}

// Lit, trailing and dark lights; every fourth light is lit and the pattern runs one
// light further round the loop each frame. Used by make_boss.
void paint_lights(Canvas &img, int frame) {
    for (int i = 0; i < 2 * LIGHTS_PER_EDGE; ++i) {
        const bool top = i < LIGHTS_PER_EDGE;
        const int k = top ? i : 2 * LIGHTS_PER_EDGE - 1 - i;
        const int x = LIGHT_X0 + k * LIGHT_STEP;
        const int y = top ? LIGHT_TOP_Y : LIGHT_BOTTOM_Y;
        const int phase = ((i - frame) % 4 + 4) % 4;
        const Rgb core = phase == 0   ? Rgb{255, 252, 200}
                         : phase == 3 ? Rgb{255, 140, 40}
                                      : Rgb{90, 20, 24};
        const Rgb edge = phase == 0   ? Rgb{255, 170, 60}
                         : phase == 3 ? Rgb{170, 60, 20}
                                      : Rgb{50, 12, 16};
        img.set(x, y, core);
        img.set(x + 1, y, edge);
        img.set(x, y + 1, edge);
        img.set(x + 1, y + 1, phase == 0 ? edge : Rgb{30, 8, 12});
    }
}

} // namespace

// Four frames (main's image table): lights turn, eye scans, engines pulse.
Canvas make_boss(Context &) {
    std::vector<Canvas> frames;
    for (int f = 0; f < FRAMES; ++f) {
        Layer layer(FRAME_W, FRAME_H);
        paint_engines(layer, f);
        paint_turrets(layer);
        paint_hull(layer);
        paint_dome(layer, f);
        Canvas img = layer.flatten();
        paint_lights(img, f);
        add_outline(img, BOSS_RIM, false);
        frames.push_back(img);
    }
    return assemble_strip(frames);
}

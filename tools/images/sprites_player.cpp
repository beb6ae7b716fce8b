// The player's sprites: ship headings, engine flame, ground shadow, shot and shield.
#include <array>
#include <cmath>
#include <numbers>

#include "generators.h"
#include "noise.h"
#include "palette.h"
#include "raster.h"
#include "ship_model.h"

namespace {

constexpr int SHIP_FRAMES = 32;
constexpr int SHIP_SIZE = 24;
constexpr int THRUST_FRAMES = 9;
constexpr float PI = std::numbers::pi_v<float>;

// Heat (0 cold .. 1 white hot) to flame colour, as a ramp of stops.
struct HeatStop {
    float heat;
    Rgb colour;
};
enum FlameStop {
    FLAME_EMBER,
    FLAME_RED,
    FLAME_ORANGE,
    FLAME_AMBER,
    FLAME_YELLOW,
    FLAME_CORE,
    NUM_FLAME_STOPS
};
constexpr std::array<HeatStop, NUM_FLAME_STOPS> FLAME_RAMP = {{
    {0.00f, {90, 14, 8}},     // FLAME_EMBER: dying ember
    {0.25f, {180, 36, 16}},   // FLAME_RED
    {0.50f, {250, 110, 24}},  // FLAME_ORANGE
    {0.70f, {255, 196, 60}},  // FLAME_AMBER
    {0.86f, {255, 244, 170}}, // FLAME_YELLOW: yellow-white
    {1.00f, {255, 255, 255}}, // FLAME_CORE
}};

// Looks a heat value up in FLAME_RAMP; used by make_thrust.
Col flame_colour(float heat) {
    heat = std::fmin(1.0f, std::fmax(0.0f, heat));
    for (std::size_t i = 1; i < FLAME_RAMP.size(); ++i)
        if (heat <= FLAME_RAMP[i].heat) {
            const float t =
                (heat - FLAME_RAMP[i - 1].heat) / (FLAME_RAMP[i].heat - FLAME_RAMP[i - 1].heat);
            return mix(to_col(FLAME_RAMP[i - 1].colour), to_col(FLAME_RAMP[i].colour), t);
        }
    return to_col(FLAME_RAMP.back().colour);
}

} // namespace

// Ship headings (main's image table): one frame per 11.25 degrees clockwise from
// pointing right, outlined for contrast.
Canvas make_ship_strip(Context &) {
    std::vector<Canvas> frames;
    for (int k = 0; k < SHIP_FRAMES; ++k) {
        Layer layer(SHIP_SIZE, SHIP_SIZE);
        paint_ship(layer, {12.0f, 12.0f}, static_cast<float>(k) * 2.0f * PI / SHIP_FRAMES, 1.0f);
        Canvas frame = layer.flatten();
        add_outline(frame, pal::OUTLINE, false);
        frames.push_back(frame);
    }
    return assemble_strip(frames);
}

// Engine flame (main's image table): a round, flickering puff that grows and heats from
// frame 0 (ember) to 8 (ignition).
Canvas make_thrust(Context &) {
    std::vector<Canvas> frames;
    for (int f = 0; f < THRUST_FRAMES; ++f) {
        const float t = static_cast<float>(f) / (THRUST_FRAMES - 1);
        const float rx = 1.4f + 2.3f * t, ry = 2.0f + 5.4f * t;
        Layer layer(8, 16);
        shade(layer, 0, 0, 8, 16, 4, [&](float x, float y, Col &out) {
            const float dx = (x - 4.0f) / rx, dy = (y - 8.0f) / ry;
            const float ang = std::atan2(dy, dx);
            // Ragged rim: the radius wobbles with noise around the edge, differently per frame.
            const float wobble =
                0.82f + 0.3f * value_noise(ang * 1.6f + 10.0f, static_cast<float>(f) * 3.1f, 77);
            const float d = std::sqrt(dx * dx + dy * dy) / wobble;
            if (d > 1.0f)
                return false;
            const float heat = (1.0f - 0.85f * d) * (0.32f + 0.68f * t) +
                               0.08f * value_noise(x * 1.3f, y * 1.3f + f * 5.0f, 78);
            out = flame_colour(heat);
            return true;
        });
        frames.push_back(layer.flatten());
    }
    return assemble_strip(frames);
}

// Ground shadow (main's image table): a dark ellipse with a lighter rim; the game blends
// it over the ground.
Canvas make_shadow(Context &) {
    Layer layer(15, 6);
    shade(layer, 0, 0, 15, 6, 4, [](float x, float y, Col &out) {
        const float dx = (x - 7.5f) / 7.5f, dy = (y - 3.0f) / 3.0f;
        const float d = dx * dx + dy * dy;
        if (d > 1.0f)
            return false;
        out = to_col(d < 0.45f ? pal::SHADOW_CORE : pal::SHADOW_EDGE);
        return true;
    });
    return layer.flatten();
}

// Ship shot (main's image table): a white-hot centre with pale yellow arms; corners stay
// transparent.
Canvas make_shipshot(Context &) {
    Canvas img(3, 3);
    img.at(1, 0) = img.at(0, 1) = img.at(2, 1) = img.at(1, 2) = pal::HOT_YELLOW;
    img.at(1, 1) = pal::WHITE;
    return img;
}

// Shield (main's image table): ring of energy segments of uneven length around the ship, brightest
// at one leading segment, so the game's rotation of it is plain to see.
Canvas make_shield(Context &) {
    // Segments: start angle and length in turns, and brightness.
    struct Segment {
        float start, span, glow;
    };
    enum ShieldSegment { SEG_LEAD, SEG_B, SEG_C, SEG_D, SEG_E, SEG_F, SEG_TAIL, NUM_SEGMENTS };
    constexpr std::array<Segment, NUM_SEGMENTS> SEGMENTS = {{
        {0.000f, 0.200f, 1.00f}, // SEG_LEAD: long leading arc, brightest
        {0.235f, 0.090f, 0.70f}, // SEG_B
        {0.355f, 0.120f, 0.60f}, // SEG_C
        {0.510f, 0.060f, 0.55f}, // SEG_D: the shortest
        {0.605f, 0.140f, 0.65f}, // SEG_E
        {0.780f, 0.070f, 0.55f}, // SEG_F
        {0.880f, 0.085f, 0.75f}, // SEG_TAIL: brighter again before the lead
    }};
    const Col deep{40, 110, 245}, mid{90, 210, 255}, hot{235, 252, 255};
    Layer layer(24, 30);
    shade(layer, 0, 0, 24, 30, 5, [&](float x, float y, Col &out) {
        const float dx = x - 12.0f, dy = y - 15.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        float turn = std::atan2(dy, dx) / (2.0f * PI);
        if (turn < 0)
            turn += 1.0f;
        for (const Segment &s : SEGMENTS) {
            float u = turn - s.start;
            if (u < 0)
                u += 1.0f;
            if (u > s.span)
                continue;
            const float along = u / s.span; // 0 at the tail, 1 at the head
            // Segments taper toward their ends; the ring is 1.5..2.4 pixels thick.
            const float thick = 0.9f + 0.55f * std::sin(along * PI);
            if (std::fabs(r - 10.7f) > thick)
                return false;
            const float core = 1.0f - std::fabs(r - 10.7f) / thick;
            const float g = s.glow * (0.55f + 0.45f * along);
            out = mix(mix(deep, mid, std::fmin(1.0f, g * 1.2f)), hot, core * g * g);
            return true;
        }
        // Sparks between the segments, on the ring line.
        const float k = turn * 48.0f;
        if (std::fabs(k - std::round(k)) < 0.16f && std::fabs(r - 10.7f) < 0.7f) {
            out = mid;
            return true;
        }
        return false;
    });
    return layer.flatten();
}

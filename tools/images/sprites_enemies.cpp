// Baiter, bit, pod, podlet, the alien shots and the warp portal.
#include <array>
#include <cmath>
#include <numbers>

#include "generators.h"
#include "noise.h"
#include "palette.h"
#include "pixel_art.h"
#include "raster.h"

namespace {

constexpr int FRAMES = 4;
constexpr float PI = std::numbers::pi_v<float>;

// Baiter: a flat teal saucer with a band of chasing lights, body in rows 6..10.
constexpr ArtColour BAITER_PALETTE[] = {
    {'t', {18, 104, 106}},  // hull shade
    {'T', {40, 170, 160}},  // hull
    {'L', {150, 244, 222}}, // top highlight
    {'c', {40, 170, 230}},  // canopy
    {'C', {150, 232, 255}}, // canopy glint
    {'W', {255, 255, 255}}, // canopy highlight
    {'o', {10, 60, 64}},    // light socket, lit per frame
};
// clang-format off
constexpr std::array<const char*, 12> BAITER = {
    "............",
    "............",
    "............",
    ".....cc.....",
    "....cWCc....",
    "...cCCCcc...",
    "..tTTTTTTt..",
    ".tLLLLLLLLt.",
    ".oooooooooo.",
    ".tTTTTTTTTt.",
    "..tttttttt..",
    "............",
};
// clang-format on
constexpr int BAITER_LIGHT_ROW = 8;
constexpr Rgb BAITER_LIGHT_HOT{255, 255, 255};
constexpr Rgb BAITER_LIGHT_WARM{120, 255, 200};

// Alien shot look per frame: core and rim radius (pixels) and colours. Frames 0..9 are
// a straight shot's pulse; homing and splitting shots run 4..13, so 4..9 are white-hot
// and fit both, and 10..13 turn violet.
struct ShotLook {
    float core, rim;
    Rgb core_colour, rim_colour;
};
constexpr int ALIENSHOT_FRAMES = 14;
constexpr std::array<ShotLook, ALIENSHOT_FRAMES> SHOT_LOOKS = {{
    {0.6f, 1.7f, {255, 236, 150}, {250, 120, 20}},  // 0: small orange
    {0.8f, 1.9f, {255, 244, 170}, {255, 140, 30}},  // 1
    {1.0f, 2.1f, {255, 250, 200}, {255, 160, 40}},  // 2
    {1.2f, 2.3f, {255, 255, 230}, {255, 180, 60}},  // 3: swelling
    {1.4f, 2.5f, {255, 255, 255}, {255, 200, 110}}, // 4: white hot
    {1.5f, 2.5f, {255, 255, 255}, {255, 214, 170}}, // 5
    {1.3f, 2.4f, {255, 255, 255}, {255, 196, 150}}, // 6
    {1.1f, 2.2f, {255, 255, 240}, {255, 170, 110}}, // 7: cooling
    {0.9f, 2.0f, {255, 250, 210}, {255, 150, 60}},  // 8
    {0.7f, 1.8f, {255, 240, 170}, {250, 130, 30}},  // 9
    {1.0f, 2.1f, {240, 230, 255}, {170, 90, 255}},  // 10: violet
    {1.3f, 2.4f, {255, 245, 255}, {140, 100, 255}}, // 11
    {1.1f, 2.3f, {230, 235, 255}, {100, 120, 255}}, // 12: blue
    {0.8f, 2.0f, {220, 220, 255}, {150, 80, 240}},  // 13
}};

// Round ball shading for pods, lit from the top left; used by make_pod.
float sphere_light(float dx, float dy) {
    const float dz = std::sqrt(std::fmax(0.0f, 1.0f - dx * dx - dy * dy));
    return std::fmax(0.0f, -0.5f * dx - 0.55f * dy + 0.67f * dz);
}

} // namespace

// Baiter (main's image table): lights chase left to right, one hot, one warm, two dark
// in every four.
Canvas make_baiter(Context &) {
    std::vector<Canvas> frames;
    for (int f = 0; f < FRAMES; ++f) {
        Canvas img = from_art(BAITER, BAITER_PALETTE);
        int i = 0;
        for (int x = 0; x < img.width(); ++x)
            if (BAITER[BAITER_LIGHT_ROW][x] == 'o') {
                const int phase = (i + FRAMES - f) % FRAMES;
                if (phase == 0)
                    img.at(x, BAITER_LIGHT_ROW) = BAITER_LIGHT_HOT;
                else if (phase == 2)
                    img.at(x, BAITER_LIGHT_ROW) = BAITER_LIGHT_WARM;
                ++i;
            }
        add_outline(img, {4, 30, 34}, false);
        frames.push_back(img);
    }
    return assemble_strip(frames);
}

// Bit (main's image table): a four-pointed star turned an eighth of its symmetry each
// frame, so it spins.
Canvas make_bit(Context &) {
    std::vector<Canvas> frames;
    for (int f = 0; f < FRAMES; ++f) {
        const float spin = static_cast<float>(f) * PI / 8.0f;
        Layer layer(7, 7);
        shade(layer, 0, 0, 7, 7, 6, [&](float x, float y, Col &out) {
            const float dx = x - 3.5f, dy = y - 3.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float c = std::cos(2.0f * (std::atan2(dy, dx) - spin));
            const float reach = 1.25f + 2.3f * std::pow(std::fabs(c), 6.0f);
            if (r > reach)
                return false;
            out = r < 1.1f ? Col{255, 255, 255}
                           : mix(Col{255, 250, 150}, Col{255, 180, 40}, (r - 1.1f) / 2.4f);
            return true;
        });
        frames.push_back(layer.flatten());
    }
    return assemble_strip(frames);
}

// Pod (main's image table): a violet spore ball with olive blotches; it swells and its
// blotches glow.
Canvas make_pod(Context &) {
    constexpr std::array<float, FRAMES> SWELL = {0.0f, 0.5f, 1.0f, 0.5f};
    std::vector<Canvas> frames;
    for (int f = 0; f < FRAMES; ++f) {
        const float radius = 4.2f + 0.6f * SWELL[static_cast<std::size_t>(f)];
        Layer layer(12, 12);
        shade(layer, 0, 0, 12, 12, 5, [&](float x, float y, Col &out) {
            const float dx = (x - 6.0f) / radius, dy = (y - 6.0f) / radius;
            if (dx * dx + dy * dy > 1.0f)
                return false;
            const float light = sphere_light(dx, dy);
            Col base = mix(Col{92, 40, 128}, Col{214, 140, 245}, light);
            // Blotches stay put on the surface as it swells.
            const float n = value_noise(dx * 2.2f + 5.0f, dy * 2.2f + 9.0f, 31);
            if (n > 0.58f) {
                const Col olive = mix(Col{110, 118, 30}, Col{210, 216, 80}, light);
                base = mix(olive, Col{230, 240, 110}, 0.45f * SWELL[static_cast<std::size_t>(f)]);
            }
            out = base;
            return true;
        });
        Canvas img = layer.flatten();
        add_outline(img, {26, 8, 34}, false);
        frames.push_back(img);
    }
    return assemble_strip(frames);
}

// Podlet (main's image table): a small crimson body with six orange spikes, spinning
// and flexing.
Canvas make_podlet(Context &) {
    std::vector<Canvas> frames;
    for (int f = 0; f < FRAMES; ++f) {
        const float spin = static_cast<float>(f) * PI / 12.0f;
        const float flex = (f % 2 == 0) ? 4.4f : 3.9f;
        Layer layer(12, 12);
        shade(layer, 0, 0, 12, 12, 6, [&](float x, float y, Col &out) {
            const float dx = x - 7.0f, dy = y - 7.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dy, dx) - spin;
            const float spike = std::pow(std::fabs(std::cos(3.0f * a)), 8.0f);
            const float reach = 2.4f + (flex - 2.4f) * spike;
            if (r > reach)
                return false;
            if (r < 1.0f)
                out = {255, 240, 90}; // glowing eye
            else if (r < 2.4f)
                out = mix(Col{250, 70, 40}, Col{150, 20, 24}, (r - 1.0f) / 1.4f);
            else
                out = mix(Col{255, 150, 40}, Col{255, 210, 110}, (r - 2.4f) / 2.0f);
            return true;
        });
        Canvas img = layer.flatten();
        add_outline(img, {40, 6, 4}, false);
        frames.push_back(img);
    }
    return assemble_strip(frames);
}

// Alien shots (main's image table): energy balls, one frame per row of SHOT_LOOKS.
Canvas make_alienshot(Context &) {
    std::vector<Canvas> frames;
    for (const ShotLook &look : SHOT_LOOKS) {
        Layer layer(5, 5);
        shade(layer, 0, 0, 5, 5, 6, [&](float x, float y, Col &out) {
            const float r = std::hypot(x - 2.5f, y - 2.5f);
            if (r > look.rim)
                return false;
            out = r <= look.core
                      ? to_col(look.core_colour)
                      : mix(to_col(look.core_colour), to_col(look.rim_colour),
                            std::fmin(1.0f, (r - look.core) / (look.rim - look.core) * 1.6f));
            return true;
        });
        frames.push_back(layer.flatten());
    }
    return assemble_strip(frames);
}

// Warp portal (main's image table): three spiral arms turning a twelfth of a turn per frame (so
// four frames loop), violet rim to white core; frame 0 also serves, stretched, for the opening.
Canvas make_warp(Context &) {
    constexpr int ARMS = 3;
    std::vector<Canvas> frames;
    for (int f = 0; f < FRAMES; ++f) {
        const float phase = static_cast<float>(f) * 2.0f * PI / (ARMS * FRAMES);
        Layer layer(32, 32);
        shade(layer, 0, 0, 32, 32, 4, [&](float x, float y, Col &out) {
            const float dx = x - 16.0f, dy = y - 16.0f;
            const float r = std::sqrt(dx * dx + dy * dy) / 15.5f;
            const float a = std::atan2(dy, dx);
            // Ragged rim that turns with the swirl.
            const float rim = 0.93f + 0.05f * std::sin(ARMS * 3.0f * (a - phase));
            if (r > rim)
                return false;
            const float arm = 0.5f + 0.5f * std::sin(ARMS * (a - phase) + 9.0f * std::sqrt(r));
            const float glow = std::pow(1.0f - r / rim, 1.3f);
            const float v = std::fmin(1.0f, 0.25f * arm + 0.9f * glow * (0.55f + 0.45f * arm) +
                                                0.15f * arm * arm);
            Col c;
            if (v < 0.33f)
                c = mix(Col{34, 8, 70}, Col{110, 40, 200}, v / 0.33f);
            else if (v < 0.66f)
                c = mix(Col{110, 40, 200}, Col{60, 170, 255}, (v - 0.33f) / 0.33f);
            else
                c = mix(Col{60, 170, 255}, Col{255, 255, 255}, (v - 0.66f) / 0.34f);
            // Dark event horizon just inside the rim.
            if (r > rim - 0.09f)
                c = mix(c, Col{20, 4, 44}, 0.7f);
            out = c;
            return true;
        });
        frames.push_back(layer.flatten());
    }
    return assemble_strip(frames);
}

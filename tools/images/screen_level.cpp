// The level-complete picture and the moving background behind it.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "generators.h"
#include "palette.h"
#include "rng.h"
#include "text.h"

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr int W = 320, H = 240;
// The game shows the background from x 0, 4, ..., 116 and then 0 again: repeating every
// 116 + 4 pixels makes that wrap look like any other step.
constexpr int BACK_W = 436, PERIOD = 120;
constexpr int HORIZON = 148;
constexpr std::uint64_t SEED_LEVEL = 0x1E7E;

// Where the game bounces the surviving humanoids: kept clear.
constexpr int BAND_X0 = 100, BAND_X1 = 215, BAND_Y0 = 150, BAND_Y1 = 205;

// Lettering lines of the picture: text, size, top row, fill colours top and bottom.
struct Line {
    const char *text;
    int px;
    int top;
    Col upper, lower;
};
enum LineId { LINE_LEVEL, LINE_COMPLETE, LINE_CAPTION, LINE_PROMPT, NUM_LINES };
constexpr std::array<Line, NUM_LINES> LINES = {{
    {"LEVEL", 44, 22, {255, 250, 190}, {255, 150, 30}},            // LINE_LEVEL: headline
    {"COMPLETE", 44, 68, {255, 250, 190}, {255, 150, 30}},         // LINE_COMPLETE: headline
    {"HUMANOIDS SAVED", 12, 128, {150, 230, 255}, {80, 170, 255}}, // LINE_CAPTION: over the row
    {"PRESS START", 12, 214, {220, 220, 240}, {150, 160, 200}},    // LINE_PROMPT: how to go on
}};

// Draws outlined lettering with a vertical fill gradient, centred on the screen; the
// outer edge is hard because the picture is transparent around it. Used by
// make_levelscreen.
void paint_line(Canvas &img, const Font &font, const Line &line, float outline) {
    const Lettering l =
        make_lettering(font, line.text, line.px, line.px > 20 ? 2.0f : 1.0f, outline);
    const int x0 = (W - l.outline.w) / 2;
    // Drop shadow, then outline, both cut at half coverage.
    for (int pass = 0; pass < 2; ++pass) {
        const int off = pass == 0 ? (line.px > 20 ? 3 : 1) : 0;
        const Rgb c = pass == 0 ? Rgb{4, 2, 10} : Rgb{16, 10, 34};
        for (int y = 0; y < l.outline.h; ++y)
            for (int x = 0; x < l.outline.w; ++x)
                if (l.outline.at(x, y) >= 0.5f)
                    img.set(x0 + x + off, line.top + y + off, c);
    }
    for (int y = 0; y < l.fill.h; ++y)
        for (int x = 0; x < l.fill.w; ++x) {
            const float cov = l.fill.at(x, y);
            if (cov <= 0.0f)
                continue;
            Col c = mix(line.upper, line.lower, float(y) / float(l.fill.h));
            // A bright bevel on the upper edges of each stroke.
            if (l.fill.at(x, y - 2) < 0.5f && line.px > 20)
                c = mix(c, Col{255, 255, 255}, 0.6f);
            img.blend(x0 + x, line.top + y, to_rgb(c), cov);
        }
}

// A bevelled metal frame around the whole picture with studs at the corners; used by
// make_levelscreen.
void paint_frame(Canvas &img) {
    constexpr int INSET = 3, THICK = 4;
    for (int y = INSET; y < H - INSET; ++y)
        for (int x = INSET; x < W - INSET; ++x) {
            const int dx = std::min(x - INSET, W - INSET - 1 - x);
            const int dy = std::min(y - INSET, H - INSET - 1 - y);
            const int d = std::min(dx, dy);
            if (d >= THICK)
                continue;
            const bool top_left = (dx == x - INSET && dx == d) || (dy == y - INSET && dy == d);
            Col c{80, 90, 130};
            if (d == 0 || d == THICK - 1)
                c = {20, 20, 44};
            else
                c = top_left ? Col{150, 165, 210} : Col{60, 66, 100};
            img.at(x, y) = to_rgb(c);
        }
    const int studs[4][2] = {{INSET + 1, INSET + 1},
                             {W - INSET - 9, INSET + 1},
                             {INSET + 1, H - INSET - 9},
                             {W - INSET - 9, H - INSET - 9}};
    for (const auto &s : studs)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const float dx = float(x) - 3.5f, dy = float(y) - 3.5f;
                const float d = std::sqrt(dx * dx + dy * dy);
                if (d > 3.9f)
                    continue;
                const float lit = std::clamp(0.55f - 0.15f * (dx + dy), 0.0f, 1.0f);
                img.at(s[0] + x, s[1] + y) =
                    d > 3.1f ? Rgb{20, 20, 44}
                             : to_rgb(mix(Col{60, 50, 30}, Col{255, 220, 120}, lit));
            }
}

// A gold rule with a diamond at its middle, under the headline; used by make_levelscreen.
void paint_rule(Canvas &img, int y) {
    for (int x = 70; x < 250; ++x) {
        const float t = 1.0f - std::fabs(float(x) - 160.0f) / 90.0f;
        img.at(x, y) = to_rgb(mix(Col{120, 70, 20}, Col{255, 220, 120}, t));
        img.at(x, y + 1) = {16, 10, 34};
        img.at(x, y - 1) = {16, 10, 34};
    }
    for (int k = -4; k <= 4; ++k)
        for (int j = -(4 - std::abs(k)); j <= 4 - std::abs(k); ++j)
            img.at(160 + k, y + j) =
                std::abs(k) + std::abs(j) == 4 ? Rgb{16, 10, 34} : Rgb{255, 240, 170};
}

} // namespace

// Transparent picture (main's image table): frame, headline, rule, caption and prompt;
// the humanoids' band stays clear.
Canvas make_levelscreen(Context &ctx) {
    Canvas img(W, H);
    paint_frame(img);
    for (const Line &line : LINES)
        paint_line(img, ctx.font(), line, line.px > 20 ? 2.5f : 1.2f);
    paint_rule(img, 120);
    for (int y = BAND_Y0; y <= BAND_Y1; ++y)
        for (int x = BAND_X0; x <= BAND_X1; ++x)
            img.at(x, y) = KEY;
    return img;
}

// Level-complete background (main's image table): a dusk sky with stars and a ridge
// line over a glowing grid floor; every element
// repeats every 120 pixels across, so the scroll wraps without a seam.
Canvas make_levelback(Context &) {
    Canvas img(BACK_W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < BACK_W; ++x) {
            const int u = x % PERIOD;
            const float ph = 2.0f * PI * float(u) / PERIOD;
            Col c;
            if (y < HORIZON) {
                const float t = float(y) / HORIZON;
                c = mix(Col{8, 6, 28}, Col{70, 26, 80}, t * t);
                const std::uint64_t h = hash2(u, y, SEED_LEVEL);
                if (hash_unit(h) < 0.006f * (1.2f - t))
                    c = mix(c, Col{230, 230, 255}, 0.4f + 0.6f * hash_unit(mix64(h)));
                const float ridge =
                    HORIZON - (16.0f + 7.0f * std::sin(ph) + 4.0f * std::sin(2.0f * ph + 1.3f) +
                               2.5f * std::sin(5.0f * ph + 0.4f));
                if (float(y) >= ridge)
                    c = float(y) < ridge + 1.0f ? Col{120, 60, 130} : Col{28, 12, 44};
            } else {
                const float z = float(y - HORIZON) + 4.0f; // distance down from the horizon
                c = mix(Col{40, 12, 56}, Col{10, 6, 24}, std::min(1.0f, z / 60.0f));
                // Receding cross lines, one pixel thick, denser toward the horizon: a line
                // wherever the depth passes a whole step between this row and the next.
                const bool across = std::floor(90.0f / z) != std::floor(90.0f / (z + 1.0f));
                // Diagonal lines both ways, 30 pixels apart at the front, repeating every 30.
                const float k = float(y - HORIZON) * 0.9f;
                const bool diag = std::fmod(float(u) + k + 300.0f, 30.0f) < 1.0f ||
                                  std::fmod(float(u) - k + 300.0f, 30.0f) < 1.0f;
                // Far lines crowd together: let them melt into the haze instead of
                // banding into a solid strip.
                const float near = std::min(1.0f, (z - 4.0f) / 14.0f);
                if (across || diag)
                    c = mix(c, Col{150, 60, 170},
                            (0.5f + 0.4f * std::min(1.0f, z / 60.0f)) * (0.35f + 0.65f * near));
                // A warm glow along the horizon.
                c = mix(c, Col{210, 90, 190}, 0.55f * std::exp(-(z - 4.0f) / 5.0f));
            }
            img.at(x, y) = to_rgb(c);
        }
    dither_565(img);
    return img;
}

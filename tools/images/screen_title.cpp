// The title picture and the chrome strip that scrolls behind its lettering.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "generators.h"
#include "noise.h"
#include "palette.h"
#include "pixel_art.h"
#include "raster.h"
#include "ship_model.h"
#include "space_art.h"
#include "text.h"

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr int W = 320, H = 240;
constexpr int BAND_H = 45; // rows the game fills with the chrome strip
constexpr int CHROME_W = 432;
constexpr int CHROME_PERIOD = 120; // the game scrolls 0..112 by 8 and wraps
constexpr std::uint64_t SEED_TITLE = 0x717E;

// The two panels where the game prints the best score and the start level.
struct Panel {
    const char *label;
    int x, y, w, h;
};
enum PanelId { PANEL_HISCORE, PANEL_LEVEL, NUM_PANELS };
constexpr std::array<Panel, NUM_PANELS> PANELS = {{
    {"HI-SCORE", 223, 176, 80, 14}, // PANEL_HISCORE: best score
    {"LEVEL", 223, 216, 80, 14},    // PANEL_LEVEL: start level
}};

constexpr const char *TITLE = "SKARVELIN";
constexpr const char *TAGLINE = "DEFEND THE HUMANOIDS";
constexpr const char *HELP = "UP/DOWN: LEVEL   ENTER: START   ESC: SETTINGS   Q+W: QUIT";

// Chrome colour stops: sky above the horizon, polished ground below it.
struct Stop {
    float t;
    Col c;
};
enum SkyStop { SKY_TOP, SKY_MIDDLE, SKY_HORIZON, NUM_SKY_STOPS };
constexpr Stop SKY[NUM_SKY_STOPS] = {
    {0.0f, {24, 40, 120}},   // SKY_TOP: deep blue
    {0.55f, {96, 140, 226}}, // SKY_MIDDLE
    {1.0f, {224, 238, 255}}, // SKY_HORIZON: nearly white
};
enum GroundStop { GROUND_HORIZON, GROUND_BRONZE, GROUND_GOLD, GROUND_BOTTOM, NUM_GROUND_STOPS };
constexpr Stop GROUND[NUM_GROUND_STOPS] = {
    {0.0f, {62, 34, 18}},    // GROUND_HORIZON: dark just under the horizon line
    {0.3f, {176, 98, 40}},   // GROUND_BRONZE
    {0.7f, {250, 196, 120}}, // GROUND_GOLD
    {1.0f, {255, 246, 222}}, // GROUND_BOTTOM: bright reflection
};

// Linear interpolation along a list of stops; used by make_chrome.
template <std::size_t N> Col gradient(const Stop (&stops)[N], float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    for (std::size_t i = 1; i < N; ++i)
        if (t <= stops[i].t)
            return mix(stops[i - 1].c, stops[i].c,
                       (t - stops[i - 1].t) / (stops[i].t - stops[i - 1].t));
    return stops[N - 1].c;
}

// Average of the 4x4 block of the terrain around (x, y): the surface seen from afar,
// without the pixel dithering that would shimmer into stripes on the sphere. Used by
// paint_home_planet.
Col sample_blurred(const Canvas &terrain, float x, float y) {
    Col sum{};
    for (int j = -2; j < 2; ++j)
        for (int i = -2; i < 2; ++i) {
            const int sx = std::clamp(int(x) + i, 0, terrain.width() - 1);
            const int sy = std::clamp(int(y) + j, 0, terrain.height() - 1);
            const Col c = to_col(terrain.at(sx, sy));
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
    return scale(sum, 1.0f / 16.0f);
}

// The planet under the title, wrapped with the game's own terrain and lit from the top
// left; used by make_titlescreen.
void paint_home_planet(Canvas &img, const Canvas &terrain, Vec2 c, float r) {
    for (int y = BAND_H; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float dx = (float(x) + 0.5f - c.x) / r, dy = (float(y) + 0.5f - c.y) / r;
            const float d2 = dx * dx + dy * dy;
            const float d = std::sqrt(d2);
            const float light =
                -0.35f * dx - 0.75f * dy + 0.56f * std::sqrt(std::max(0.0f, 1.0f - d2));
            if (d2 > 1.0f) {
                // Atmosphere haze just outside the limb.
                const float haze = 1.0f - (d - 1.0f) / 0.05f;
                if (haze > 0.0f)
                    img.blend(x, y, {90, 200, 255},
                              haze * 0.8f * std::clamp(light + 0.9f, 0.0f, 1.0f));
                continue;
            }
            const float tx = 800.0f + std::asin(std::clamp(dx, -1.0f, 1.0f)) * 480.0f;
            const float ty = 600.0f + std::asin(std::clamp(dy, -1.0f, 1.0f)) * 360.0f;
            Col col = sample_blurred(terrain, tx, ty);
            const float k = std::clamp(light * 1.6f + 0.25f, 0.0f, 1.3f);
            if (bayer4(x, y) < std::clamp(0.1f - light, 0.0f, 0.1f) * 8.0f)
                col = scale(col, 0.5f);
            col = scale(col, k);
            col = mix(col, Col{120, 210, 255},
                      std::clamp((d - 0.9f) / 0.1f, 0.0f, 1.0f) * 0.6f *
                          std::clamp(light + 0.6f, 0.0f, 1.0f));
            img.at(x, y) = to_rgb(col);
        }
}

// The cut-out title: letters are holes (KEY) showing the chrome, ringed by a dark
// outline and a drop shadow over the band's dark backing. Used by make_titlescreen.
void paint_title_band(Canvas &img, const Font &font) {
    for (int y = 0; y < BAND_H; ++y)
        for (int x = 0; x < W; ++x) {
            Col c = mix(to_col(pal::TITLE_DARK), Col{22, 26, 64}, float(y) / BAND_H);
            if (y % 3 == 0)
                c = scale(c, 0.8f); // faint scan lines
            img.at(x, y) = to_rgb(c);
        }
    for (int x = 0; x < W; ++x) {
        img.at(x, BAND_H - 2) = {60, 90, 170};
        img.at(x, BAND_H - 1) = {150, 200, 255};
    }

    // Largest size that fits the band with room for the outline.
    Lettering letters;
    for (int px = 56; px >= 24; --px) {
        letters = make_lettering(font, TITLE, px, 2.0f, 2.0f);
        if (letters.outline.w <= W - 12 && letters.outline.h <= BAND_H - 6)
            break;
    }
    const int lx = (W - letters.outline.w) / 2, ly = (BAND_H - 2 - letters.outline.h) / 2;
    draw_mask(img, letters.outline, lx + 2, ly + 2, {0, 0, 6}); // shadow
    draw_mask(img, letters.outline, lx, ly, {6, 6, 12});        // outline
    draw_mask(img, letters.fill, lx, ly, {200, 220, 255});      // thin light inner edge
    for (int y = 0; y < letters.fill.h; ++y)
        for (int x = 0; x < letters.fill.w; ++x)
            if (letters.fill.at(x, y) >= 0.5f)
                img.set(lx + x, ly + y, KEY);
}

// Darkens a rectangle of the scene (behind text) by factor k; used by the panels and help line.
void dim_rect(Canvas &img, int x0, int y0, int w, int h, float k) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (img.inside(x, y))
                img.at(x, y) = to_rgb(scale(to_col(img.at(x, y)), k));
}

// A labelled, framed, dark panel for numbers the game prints in white; used by
// make_titlescreen.
void paint_panel(Canvas &img, const Font &font, const Panel &p) {
    dim_rect(img, p.x - 4, p.y - 3, p.w + 8, p.h + 6, 0.35f);
    for (int x = p.x - 2; x < p.x + p.w + 2; ++x) {
        img.at(x, p.y - 2) = {70, 110, 190};
        img.at(x, p.y + p.h + 1) = {30, 50, 100};
    }
    for (int y = p.y - 2; y < p.y + p.h + 2; ++y) {
        img.at(p.x - 2, y) = {70, 110, 190};
        img.at(p.x + p.w + 1, y) = {30, 50, 100};
    }
    img.fill_rect(p.x - 1, p.y - 1, p.w + 2, p.h + 2, {20, 28, 60});
    img.fill_rect(p.x, p.y, p.w, p.h, pal::TITLE_DARK);
    const int tw = text_width(font, p.label, 11);
    const int tx = p.x - 8 - tw;
    draw_text(img, font, p.label, 11, tx, p.y + 2, pal::LABEL, true);
}

// A short fading exhaust trail of flame puffs behind the title ship; used by make_titlescreen.
void paint_exhaust(Layer &layer, Vec2 from, Vec2 dir, int puffs) {
    for (int k = puffs - 1; k >= 0; --k) {
        const Vec2 c = from - dir * (float(k) * 5.5f);
        const float r = 5.0f - float(k) * 0.7f;
        const float heat = 1.0f - float(k) / float(puffs);
        fill_ellipse(layer, c, r, r, mix(Col{170, 30, 10}, Col{255, 170, 50}, heat));
        fill_ellipse(layer, c, r * 0.55f, r * 0.55f,
                     mix(Col{255, 120, 30}, Col{255, 250, 210}, heat));
    }
}

} // namespace

// Chrome strip (main's image table), 432 x 45: sky-to-horizon-to-ground chrome, with a wavy horizon
// and diagonal glints, all periodic in 120 pixels so the scroll wraps seamlessly.
Canvas make_chrome(Context &) {
    Canvas img(CHROME_W, BAND_H);
    for (int y = 0; y < BAND_H; ++y)
        for (int x = 0; x < CHROME_W; ++x) {
            const float phase = 2.0f * PI * float(x % CHROME_PERIOD) / CHROME_PERIOD;
            const float horizon =
                22.0f + 1.5f * std::sin(phase) + 0.8f * std::sin(3.0f * phase + 1.0f);
            const float fy = float(y) + 0.5f;
            Col c = fy < horizon ? gradient(SKY, fy / horizon)
                                 : gradient(GROUND, (fy - horizon) / (BAND_H - horizon));
            if (std::fabs(fy - horizon) < 0.8f)
                c = {255, 255, 255};
            // Two glints per period running diagonally.
            const float s = std::fmod(float(x % CHROME_PERIOD) + 0.8f * fy, float(CHROME_PERIOD)) /
                            CHROME_PERIOD;
            if (s > 0.12f && s < 0.19f)
                c = mix(c, Col{255, 255, 255}, 0.55f);
            else if (s > 0.62f && s < 0.645f)
                c = mix(c, Col{255, 255, 255}, 0.4f);
            img.at(x, y) = to_rgb(c);
        }
    dither_565(img);
    return img;
}

// Title picture (main's image table): cut-out name over the chrome band, the home planet, the ship
// chasing landers, the two number panels and the help line.
Canvas make_titlescreen(Context &ctx) {
    const Font &font = ctx.font();
    Canvas img(W, H, {0, 0, 0});
    paint_deep_space(img, SEED_TITLE, 1.2f);
    Rng rng(SEED_TITLE);
    paint_stars(img, rng, 260, 60.0f, 255.0f);
    paint_home_planet(img, ctx.terrain(), {70.0f, 345.0f}, 175.0f);

    // Set pieces: two landers and one carrying a humanoid off, scaled up, and the ship.
    Context &c = ctx;
    const Canvas lander = make_lander(c), abducting = make_lander_abducting(c);
    Canvas one(13, 13), two(13, 13);
    one.blit_region(lander, 0, 0, 0, 0, 13, 13);
    two.blit_region(lander, 26, 0, 0, 0, 13, 13);
    img.blit_masked(scale_up(one, 2), 214, 64);
    img.blit_masked(scale_up(two, 2), 268, 96);
    img.blit_masked(scale_up(abducting, 2), 40, 84);

    Layer ship(W, H);
    const float heading = -0.62f; // up and to the right
    const Vec2 at{150.0f, 118.0f};
    const Vec2 dir{std::cos(heading), std::sin(heading)};
    paint_exhaust(ship, at - dir * 26.0f, dir, 5);
    paint_ship(ship, at, heading, 2.6f, 4);
    Canvas ship_img = ship.flatten();
    add_outline(ship_img, pal::OUTLINE, false);
    img.blit_masked(ship_img, 0, 0);
    // Shots streaking ahead of the ship.
    for (int k = 0; k < 3; ++k) {
        const Vec2 s = at + dir * (40.0f + float(k) * 16.0f);
        for (int t = 0; t < 8; ++t)
            img.blend(int(s.x - dir.x * float(t)), int(s.y - dir.y * float(t)), {255, 240, 150},
                      1.0f - float(t) / 9.0f);
    }

    dither_565(img);
    paint_title_band(img, font);
    const int tag_w = text_width(font, TAGLINE, 10);
    draw_text(img, font, TAGLINE, 10, (W - tag_w) / 2, BAND_H + 5, {255, 200, 90}, true);
    for (const Panel &p : PANELS)
        paint_panel(img, font, p);

    int help_px = 10;
    while (help_px > 7 && text_width(font, HELP, help_px) > W - 8)
        --help_px;
    dim_rect(img, 0, H - 9, W, 9, 0.3f);
    const int hw = text_width(font, HELP, help_px);
    draw_text(img, font, HELP, help_px, (W - hw) / 2, H - 8, {210, 220, 240}, false);
    return img;
}

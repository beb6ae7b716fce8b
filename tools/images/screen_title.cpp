// The title picture and the chrome strip that scrolls behind its lettering.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "generators.h"
#include "logo_face.h"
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
// The game shows the strip from x 0, 8, ..., 112 and then 0 again: repeating every
// 112 + 8 pixels makes that wrap look like any other step.
constexpr int CHROME_PERIOD = 120;
constexpr std::uint64_t SEED_TITLE = 0x717E;

// The two panels where the game prints the best score and the start level.
struct Panel {
    const char *label;
    int x, y, w, h;
};
enum PanelId { PANEL_HISCORE, PANEL_LEVEL, NUM_PANELS };
constexpr std::array<Panel, NUM_PANELS> PANELS = {{
    {"HI-SCORE", 223, 170, 80, 14}, // PANEL_HISCORE: best score
    {"LEVEL", 223, 208, 80, 14},    // PANEL_LEVEL: start level, its frame clear of the help line
}};

constexpr const char *TITLE = "SKARVELIN";
constexpr const char *TAGLINE = "SAVE THE HUMANOIDS";
constexpr int TAGLINE_PX = 10, TAGLINE_TOP = BAND_H + 3;

// The logo's letters: 10 design units of 2.95 pixels make a 30-pixel capital whose top
// sits at LOGO_TOP, so the whole name, rim and all, stays inside the chrome band.
constexpr float LOGO_UNIT_PX = 2.95f;
constexpr int LOGO_TOP = 6;
constexpr float LOGO_CAP_PX = LOGO_UNIT_PX * LOGO_CAP_UNITS;
constexpr int LOGO_SS = 4; // the logo is drawn this many times larger, then averaged
constexpr LogoSetting LOGO_SET_HI = {LOGO_UNIT_PX * LOGO_SS, 2.0f, 0.18f};
constexpr const char *HELP = "UP/DOWN: LEVEL   ENTER: START   ESC: SETTINGS   Q+W: QUIT";
constexpr int HELP_STRIP_H = 9;  // rows of the dimmed strip under the help line

// The hall of fame's picture: where the game writes the ten rows, and its words.
constexpr int HALL_TABLE_X = 28, HALL_TABLE_Y = 50, HALL_TABLE_W = 264, HALL_TABLE_H = 148;
constexpr const char *HALL_HEADING = "HALL OF FAME";
constexpr const char *HALL_NOTE_1 = "EACH SCORE AS IT STOOD AT GAME OVER:";
constexpr const char *HALL_NOTE_2 = "A NEW GAME GOES ON FROM THE LAST GAME'S SCORE";
constexpr const char *HALL_HELP = "ENTER: START   ANY OTHER KEY: TITLE";
constexpr std::uint64_t SEED_HALL = 0x4A11;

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

// Logo depth: the raised bevelled rim around each letter, the dark line around the
// rim, the haze beyond it, and how far the shadow falls, in pixels.
constexpr float RIM_PX = 2.8f, EDGE_PX = 1.3f, GLOW_PX = 6.0f;
constexpr int SHADOW_DX = 2, SHADOW_DY = 3;

// The lit direction of the logo's bevel: from the upper left and in front.
constexpr float LIGHT_X = -0.42f, LIGHT_Y = -0.74f, LIGHT_Z = 0.53f;

// Rim colour from the top of the logo to its foot: hot rose over deep violet, so the
// blue-and-bronze chrome inside the letters stands out against it.
enum RimStop { RIM_TOP, RIM_MIDDLE, RIM_FOOT, NUM_RIM_STOPS };
constexpr Stop RIM[NUM_RIM_STOPS] = {
    {0.0f, {255, 120, 200}}, // RIM_TOP: rose
    {0.55f, {200, 40, 150}}, // RIM_MIDDLE: magenta-red, well clear of the key colour
    {1.0f, {80, 16, 110}},   // RIM_FOOT: violet
};
constexpr Col LOGO_EDGE{10, 4, 24};    // the dark line around the rim
constexpr Col LOGO_LIP{255, 235, 250}; // glint where the rim meets the chrome
constexpr Col LOGO_GLOW{120, 60, 220}; // faint haze around the logo in space

// One sample of the logo's rim: colour from its height on the logo, its distance out
// from the letter (t, 0..1) and the direction away from the letter (nx, ny). Used by
// paint_logo.
Col shade_rim(float v, float t, float nx, float ny) {
    // The rim is rounded: flat where it leaves the letter, steep at its outer edge.
    const float slope = std::sqrt(std::clamp(t, 0.0f, 1.0f)) * 0.92f;
    const float nz = std::sqrt(1.0f - slope * slope);
    const float lam = nx * slope * LIGHT_X + ny * slope * LIGHT_Y + nz * LIGHT_Z;
    Col c = scale(gradient(RIM, v), 0.35f + 0.9f * std::max(0.0f, lam));
    // A tight white glint where the rim faces the light squarely.
    const float glint = std::pow(std::max(0.0f, lam), 12.0f);
    return mix(c, Col{255, 255, 255}, std::min(1.0f, glint * 0.9f));
}

// The logo: the name in the game's own face, its letters cut clean through so the chrome
// strip runs inside them, each ringed by a lit rim and a dark edge and lifted off the
// stars by a drop shadow. Every cut-out pixel lies inside the chrome band. Used by
// make_titlescreen.
void paint_logo(Canvas &img) {
    constexpr int SS = LOGO_SS;
    constexpr int MARGIN = int(RIM_PX + EDGE_PX + GLOW_PX) + 2; // room for the haze to fade out
    const Mask ink = pad(render_logo_word(TITLE, LOGO_SET_HI), MARGIN * SS);
    const std::vector<float> dist = distance_to_ink(ink);
    auto d = [&](int x, int y) { // distance in final pixels from a high-resolution sample
        x = std::clamp(x, 0, ink.w - 1);
        y = std::clamp(y, 0, ink.h - 1);
        return dist[static_cast<std::size_t>(y) * ink.w + x] / SS;
    };
    const int w = ink.w / SS, h = ink.h / SS;
    const int x0 = (W - w) / 2, y0 = LOGO_TOP - MARGIN;
    const float reach = RIM_PX + EDGE_PX;

    // Haze and shadow first, over the stars.
    for (int y = 0; y < h + SHADOW_DY; ++y)
        for (int x = 0; x < w + SHADOW_DX; ++x) {
            float shadow = 0.0f, glow = 0.0f;
            for (int j = 0; j < SS; ++j)
                for (int i = 0; i < SS; ++i) {
                    const int sx = (x - SHADOW_DX) * SS + i, sy = (y - SHADOW_DY) * SS + j;
                    if (d(sx, sy) <= reach)
                        shadow += 1.0f;
                    const float g = d(x * SS + i, y * SS + j) - reach;
                    glow += std::clamp(1.0f - g / GLOW_PX, 0.0f, 1.0f);
                }
            const int px = x0 + x, py = y0 + y;
            if (!img.inside(px, py))
                continue;
            img.blend(px, py, to_rgb(LOGO_GLOW), 0.22f * glow / (SS * SS));
            img.blend(px, py, {0, 0, 4}, 0.8f * shadow / (SS * SS));
        }

    // Then the letters themselves.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int px = x0 + x, py = y0 + y;
            if (!img.inside(px, py))
                continue;
            int inside = 0, outside = 0;
            Col sum{};
            for (int j = 0; j < SS; ++j)
                for (int i = 0; i < SS; ++i) {
                    const int sx = x * SS + i, sy = y * SS + j;
                    const float dd = d(sx, sy);
                    Col c;
                    if (dd <= 0.0f) {
                        ++inside;
                        c = LOGO_LIP;
                    } else if (dd <= RIM_PX) {
                        float nx = d(sx + 1, sy) - d(sx - 1, sy);
                        float ny = d(sx, sy + 1) - d(sx, sy - 1);
                        const float len = std::sqrt(nx * nx + ny * ny);
                        if (len > 0.0f) {
                            nx /= len;
                            ny /= len;
                        }
                        const float v = (float(py) + 0.5f - float(LOGO_TOP)) / LOGO_CAP_PX;
                        c = shade_rim(v, dd / RIM_PX, nx, ny);
                    } else if (dd <= reach) {
                        c = LOGO_EDGE;
                    } else {
                        ++outside;
                        continue;
                    }
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            if (inside * 2 >= SS * SS) {
                img.at(px, py) = KEY; // the chrome strip shows here
                continue;
            }
            const int painted = SS * SS - outside;
            if (painted == 0)
                continue;
            const Col c = scale(sum, 1.0f / float(painted));
            img.blend(px, py, to_rgb(c), float(painted) / float(SS * SS));
        }
}

// The tagline under the logo, letter-spaced in gold between two fine rules; used by
// make_titlescreen.
void paint_tagline(Canvas &img, const Font &font) {
    const Mask m = trim(font.render(TAGLINE, TAGLINE_PX, 1.0f));
    const int x = (W - m.w) / 2, y = TAGLINE_TOP;
    draw_mask(img, m, x + 1, y + 1, {20, 6, 30});
    draw_mask(img, m, x, y, pal::GOLD);
    const int mid = y + m.h / 2;
    for (int side = 0; side < 2; ++side) {
        const int from = side == 0 ? x - 9 : x + m.w + 9;
        for (int k = 0; k < 40; ++k) {
            const int px = side == 0 ? from - k : from + k;
            const float fade = 1.0f - float(k) / 40.0f;
            img.blend(px, mid, pal::GOLD, 0.9f * fade);
            img.blend(px, mid + 1, {20, 6, 30}, 0.6f * fade);
        }
        // A small diamond where each rule starts.
        for (int j = -2; j <= 2; ++j)
            for (int i = -(2 - std::abs(j)); i <= 2 - std::abs(j); ++i)
                img.at(from + i + (side == 0 ? 2 : -2), mid + j) = pal::HOT_YELLOW;
    }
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

// The help line along the bottom on a dimmed strip, shrunk until it fits; used by
// the title and the hall of fame pictures.
void paint_help_line(Canvas &img, const Font &font, const char *help) {
    int help_px = 10;
    while (help_px > 7 && text_width(font, help, help_px) > W - 8)
        --help_px;
    dim_rect(img, 0, H - HELP_STRIP_H, W, HELP_STRIP_H, 0.3f);
    const int hw = text_width(font, help, help_px);
    draw_text(img, font, help, help_px, (W - hw) / 2, H - 8, {210, 220, 240}, false);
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

// The title's and the hall's backdrop: deep space and `stars` stars from
// `seed`, and the home planet of `radius` centred at `planet`.
void paint_backdrop(Canvas &img, Context &ctx, std::uint64_t seed, int stars, Vec2 planet,
                    float radius) {
    paint_deep_space(img, seed, 1.2f);
    Rng rng(seed);
    paint_stars(img, rng, stars, 60.0f, 255.0f);
    paint_home_planet(img, ctx.terrain(), planet, radius);
}

} // namespace

// Chrome strip (main's image table), 432 x 45: sky-to-horizon-to-ground chrome, with a wavy horizon
// and diagonal glints, all periodic in 120 pixels so the scroll wraps seamlessly.
Canvas make_chrome(Context &) {
    Canvas img(CHROME_W, BAND_H);
    for (int y = 0; y < BAND_H; ++y)
        for (int x = 0; x < CHROME_W; ++x) {
            const float phase = 2.0f * PI * float(x % CHROME_PERIOD) / CHROME_PERIOD;
            // The horizon runs just above the middle of the letters, and the sky and
            // ground gradients span exactly the rows the letters show.
            const float horizon = float(LOGO_TOP) + 0.48f * LOGO_CAP_PX + 1.2f * std::sin(phase) +
                                  0.6f * std::sin(3.0f * phase + 1.0f);
            const float foot = float(LOGO_TOP) + LOGO_CAP_PX;
            const float fy = float(y) + 0.5f, top = float(LOGO_TOP);
            Col c = fy < horizon ? gradient(SKY, (fy - top) / (horizon - top))
                                 : gradient(GROUND, (fy - horizon) / (foot - horizon));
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
    paint_backdrop(img, ctx, SEED_TITLE, 260, {70.0f, 345.0f}, 175.0f);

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

    paint_logo(img);
    dither_565(img);
    paint_tagline(img, font);
    for (const Panel &p : PANELS)
        paint_panel(img, font, p);

    paint_help_line(img, font, HELP);
    return img;
}

// Hall of fame picture (main's image table): the title's deep space, stars and planet,
// the chrome band with the heading cut into it in gold, a dark framed table the game
// writes the ten best games on, the note on what a score holds and the help line.
Canvas make_hallscreen(Context &ctx) {
    const Font &font = ctx.font();
    Canvas img(W, H, {0, 0, 0});
    paint_backdrop(img, ctx, SEED_HALL, 200, {300.0f, 330.0f}, 150.0f);
    // A lander fleeing off the top left corner, as on the title.
    const Canvas lander = make_lander(ctx);
    Canvas one(13, 13);
    one.blit_region(lander, 13, 0, 0, 0, 13, 13);
    img.blit_masked(scale_up(one, 2), 6, 206);
    dither_565(img);

    // The heading in the chrome band: the strip shows through the band around it.
    for (int y = 0; y < BAND_H; ++y)
        for (int x = 0; x < W; ++x)
            img.at(x, y) = KEY;
    const Lettering head = make_lettering(font, HALL_HEADING, 28, 2.0f, 2.0f);
    const int hx = (W - head.outline.w) / 2, hy = (BAND_H - head.outline.h) / 2;
    draw_mask(img, head.outline, hx + 2, hy + 2, {10, 4, 20});
    draw_mask(img, head.outline, hx, hy, {30, 14, 50});
    draw_mask(img, head.fill, hx + (head.outline.w - head.fill.w) / 2,
              hy + (head.outline.h - head.fill.h) / 2, pal::GOLD);
    for (int x = 0; x < W; ++x) {
        img.at(x, BAND_H) = {70, 110, 190};
        img.at(x, BAND_H + 1) = {20, 28, 60};
    }

    const Panel table = {"", HALL_TABLE_X, HALL_TABLE_Y, HALL_TABLE_W, HALL_TABLE_H};
    paint_panel(img, font, table);
    const int n1 = text_width(font, HALL_NOTE_1, 8), n2 = text_width(font, HALL_NOTE_2, 8);
    dim_rect(img, 0, 203, W, 22, 0.45f);
    draw_text(img, font, HALL_NOTE_1, 8, (W - n1) / 2, 205, pal::LABEL, true);
    draw_text(img, font, HALL_NOTE_2, 8, (W - n2) / 2, 215, pal::LABEL, true);
    paint_help_line(img, font, HALL_HELP);
    return img;
}

// The lander in its four guises (hunting, lowering claws, lifting, carrying) and the
// mutant it becomes. All share one body so the player learns a single silhouette.
#include <array>
#include <span>
#include <vector>

#include "generators.h"
#include "humanoid.h"
#include "palette.h"
#include "pixel_art.h"

namespace {

constexpr int FRAMES = 4;
constexpr Rgb LANDER_RIM{10, 34, 12}; // outline tinted green

constexpr ArtColour LANDER_PALETTE[] = {
    {'y', {214, 200, 40}},  // dome glass
    {'Y', {255, 246, 140}}, // dome glint
    {'w', {255, 255, 255}}, // dome highlight
    {'g', {34, 112, 40}},   // hull shade
    {'G', {74, 178, 54}},   // hull
    {'L', {164, 236, 92}},  // rim highlight
    {'o', {40, 70, 30}},    // light socket, lit per frame
    {'m', {150, 164, 140}}, // claw metal
    {'t', {250, 214, 70}},  // claw tips
};

// Lights on the rim chase along: lit bright yellow, or a dark socket.
constexpr Rgb LIGHT_ON{255, 250, 170};
constexpr Rgb LIGHT_WARM{250, 150, 40};

// clang-format off
// The saucer: glass dome, hull with a row of lights, underside. Rows 0..7.
constexpr std::array<const char*, 8> BODY = {
    ".............",
    ".....yyY.....",
    "....yyYwy....",
    "...gyyyyyg...",
    "..gGGGGGGGg..",
    ".GLLLLLLLLLG.",
    ".gGoGoGoGoGg.",
    "..ggggggggg..",
};

// Legs, splayed, rows 8..11; drawn after the body's outline so they stay thin.
constexpr std::array<const char*, 4> LEGS = {
    "...G.....G...",
    "..G.......G..",
    ".G.........G.",
    "tG.........Gt",
};

// Legs folded up while carrying: rows 8..9.
constexpr std::array<const char*, 2> LEGS_FOLDED = {
    "..GG.....GG..",
    ".t.........t.",
};

// The grabbing claw at full reach, rows 8..12 (stalk, then open pincers).
constexpr std::array<const char*, 5> CLAW = {
    "......m......",
    "......m......",
    "......m......",
    ".....mmm.....",
    "....t...t....",
};
// clang-format on

// Mutant: horned, slant-eyed, toothed, tentacled. The head is shared by all frames.
constexpr ArtColour MUTANT_PALETTE[] = {
    {'p', {96, 26, 136}},   // dark violet
    {'P', {150, 54, 196}},  // violet
    {'Q', {206, 124, 242}}, // lit violet
    {'r', {214, 36, 72}},   // crimson horns and tips
    {'e', {255, 226, 40}},  // eyes
    {'k', {44, 0, 28}},     // maw
    {'W', {250, 240, 230}}, // teeth
};
constexpr Rgb MUTANT_EYE_FLARE{255, 255, 210};
constexpr Rgb MUTANT_HORN{214, 36, 72};

// clang-format off
constexpr std::array<const char*, 9> MUTANT_HEAD = {
    "r..r.....r..r",
    ".rr.PPPPP.rr.",
    "..rPQQQQQPr..",
    ".PQQPPPPPQQP.",
    "rPPeePPPeePPr",
    "rPPPeePeePPPr",
    ".PPkWkWkWkPP.",
    "..PkkkkkkkP..",
    "...pPpPpPp...",
};
// Tentacles under the head, rows 9..12, one set per frame.
constexpr std::array<std::array<const char*, 4>, FRAMES> MUTANT_TENTACLES = {{
    {"...p.p.p.p...",
     "..p..p.p..p..",
     "..p.p...p.p..",
     ".r..r...r..r."},
    {"...p.p.p.p...",
     "...p.p..p.p..",
     "..p..p.p..p..",
     "..r.r...r..r."},
    {"...p.p.p.p...",
     "..p.p..p.p...",
     "..p..p.p..p..",
     ".r..r...r..r."},
    {"...p.p.p.p...",
     "..p..p.p.p...",
     "...p.p...p.p.",
     "..r..r.r...r."},
}};
// clang-format on

// Pixel positions of one character in a block of art rows (row 0 at y0); used by draw_body.
std::vector<std::pair<int, int>> find_marks(std::span<const char *const> rows, char mark, int y0) {
    std::vector<std::pair<int, int>> out;
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (int x = 0; rows[y][x] != '\0'; ++x)
            if (rows[y][x] == mark)
                out.emplace_back(x, y0 + static_cast<int>(y));
    return out;
}

// Draws the saucer body with its lights in the state of animation frame `frame`; used by
// every lander sprite.
void draw_body(Canvas &img, int frame) {
    img.blit_masked(from_art(BODY, LANDER_PALETTE), 0, 0);
    const auto lights = find_marks(BODY, 'o', 0);
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const int phase = (static_cast<int>(i) + FRAMES - frame) % FRAMES;
        if (phase == 0)
            img.at(lights[i].first, lights[i].second) = LIGHT_ON;
        else if (phase == 1)
            img.at(lights[i].first, lights[i].second) = LIGHT_WARM;
    }
    // The dome breathes: its glint moves one pixel in alternate frames.
    if (frame % 2 == 1) {
        img.at(7, 1) = {214, 200, 40};
        img.at(6, 1) = {255, 246, 140};
    }
}

// Blits a block of art rows at row y0; used for legs and claws.
void draw_rows(Canvas &img, std::span<const char *const> rows, int y0) {
    img.blit_masked(from_art(rows, LANDER_PALETTE), 0, y0);
}

// Outlines the saucer body (every lander sprite); legs and claws are drawn afterwards so
// they stay thin.
Canvas finish(Canvas img) {
    add_outline(img, LANDER_RIM, false);
    return img;
}

// The legs, and the claw stalk reaching `reach` rows below the body (0..3) with its
// pincers at the end.
void draw_claw(Canvas &img, int reach) {
    draw_rows(img, LEGS, 8);
    const Canvas claw = from_art(CLAW, LANDER_PALETTE);
    // Show the last 2 + reach rows of the claw, starting right under the body.
    const int first = 3 - reach;
    for (int y = first; y < claw.height(); ++y)
        for (int x = 0; x < claw.width(); ++x)
            if (!claw.is_key(x, y))
                img.set(x, 8 + y - first, claw.at(x, y));
}

// Lander carrying a captive whose top-left is (cx, cy), the stalk joining them; used by
// the ascent and abducting sprites.
Canvas carrying(int frame, int cx, int cy) {
    Canvas img(13, 20);
    draw_body(img, frame);
    img = finish(img);
    draw_rows(img, LEGS_FOLDED, 8);
    const Rgb metal{150, 164, 140};
    for (int y = 8; y <= cy + 1; ++y)
        img.set(cx + 2, y, metal);
    img.blit_masked(captive_humanoid(), cx, cy);
    // Pincers gripping the raised hands.
    img.set(cx + 1, cy + 1, {250, 214, 70});
    img.set(cx + 3, cy + 1, {250, 214, 70});
    return img;
}

} // namespace

// Hunting lander (main's image table): lights chase around the rim.
Canvas make_lander(Context &) {
    std::vector<Canvas> frames;
    for (int f = 0; f < FRAMES; ++f) {
        Canvas img(13, 13);
        draw_body(img, f);
        img = finish(img);
        draw_rows(img, LEGS, 8);
        frames.push_back(img);
    }
    return assemble_strip(frames);
}

// Lowering the claw (main's image table): frame 0 retracted, frame 3 at full reach.
Canvas make_lander_descent(Context &) {
    std::vector<Canvas> frames;
    for (int f = 0; f < FRAMES; ++f) {
        Canvas img(13, 13);
        draw_body(img, f);
        img = finish(img);
        draw_claw(img, f);
        frames.push_back(img);
    }
    return assemble_strip(frames);
}

// Lifting a humanoid (main's image table): frame 0 pulled in close, frame 3 hanging lowest.
Canvas make_lander_ascent(Context &) {
    std::vector<Canvas> frames;
    for (int f = 0; f < FRAMES; ++f)
        frames.push_back(carrying(f, 5, 7 + f));
    return assemble_strip(frames);
}

// Carrying away (main's image table and the title screen): the captive's box is x 5..9,
// y 9..18.
Canvas make_lander_abducting(Context &) {
    return carrying(0, 5, 9);
}

// The mutant (main's image table): wriggling tentacles, flaring eyes, twitching horns.
Canvas make_mutant(Context &) {
    std::vector<Canvas> frames;
    for (int f = 0; f < FRAMES; ++f) {
        Canvas img(13, 13);
        img.blit_masked(from_art(MUTANT_HEAD, MUTANT_PALETTE), 0, 0);
        img.blit_masked(from_art(MUTANT_TENTACLES[static_cast<std::size_t>(f)], MUTANT_PALETTE), 0,
                        9);
        // Eyes flare every other frame; horns twitch.
        if (f % 2 == 1)
            for (int y = 4; y <= 5; ++y)
                for (int x = 0; x < 13; ++x)
                    if (MUTANT_HEAD[static_cast<std::size_t>(y)][x] == 'e')
                        img.at(x, y) = MUTANT_EYE_FLARE;
        if (f >= 2) {
            img.at(0, 0) = KEY;
            img.at(1, 0) = MUTANT_HORN;
            img.at(12, 0) = KEY;
            img.at(11, 0) = MUTANT_HORN;
        }
        add_outline(img, {30, 4, 30}, false);
        frames.push_back(img);
    }
    return assemble_strip(frames);
}

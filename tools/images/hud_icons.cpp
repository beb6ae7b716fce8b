// HUD icons: spare ships, Organic Blast bombs, the hyperspace-ready icon and the three
// weapon icons. Small enough that they are drawn by hand rather than computed.
#include <array>

#include "generators.h"
#include "palette.h"
#include "pixel_art.h"

namespace {

constexpr int LIVES_ICONS = 10;
constexpr int SMARTS_ICONS = 8;

constexpr ArtColour ICON_PALETTE[] = {
    {'h', pal::SHIP_HULL},                                                  // ship hull
    {'H', {240, 244, 255}},                                                 // hull highlight
    {'b', pal::SHIP_WING},                                                  // wings
    {'r', pal::SHIP_ACCENT}, {'g', pal::SHIP_GLASS}, {'o', {255, 170, 50}}, // engine glow
    {'G', {70, 200, 70}},                                                   // spore bomb
    {'D', {30, 110, 40}},                                                   // spore bomb shade
    {'L', {190, 255, 140}},                                                 // spore bomb glint
    {'y', {255, 236, 90}},                                                  // spark
    {'W', {255, 255, 255}},  {'c', {60, 190, 255}},                         // hyperspace swirl
    {'C', {170, 240, 255}},  {'n', {10, 14, 36}},                           // icon tile
    {'N', {50, 70, 130}},                                                   // icon tile border
    {'Y', {255, 220, 90}},                                                  // shot streak
    {'O', {255, 140, 40}},   {'R', {200, 50, 30}},
};

// clang-format off
// Spare ship pointing up; outlined by code.
constexpr std::array<const char*, 12> LIFE = {
    "........",
    "...H....",
    "...g....",
    "..hgh...",
    "..hhh...",
    ".bhhhb..",
    "bbhrhbb.",
    "r.hrh.r.",
    "..hhh...",
    "..o.o...",
    "........",
    "........",
};

// Organic Blast: a green spore bomb with a lit fuse.
constexpr std::array<const char*, 12> SMART = {
    "........",
    "....y...",
    "...yWy..",
    "....D...",
    "..GGDG..",
    ".GLGGGG.",
    ".GLGGGD.",
    ".GGGGGD.",
    ".GGGGDD.",
    "..DDDD..",
    "........",
    "........",
};

// The icons of various.png, in strip order, each on a dark tile.
enum VariousIcon { ICON_HYPERSPACE, ICON_WEAPON_1, ICON_WEAPON_2, ICON_WEAPON_3, NUM_VARIOUS };
constexpr std::array<std::array<const char*, 8>, NUM_VARIOUS> VARIOUS = {{
    // ICON_HYPERSPACE: a bright swirl
    {"NNNNNNNN",
     "NnCccCnN",
     "NCnnnnCN",
     "NcnCWncN",
     "NcnWnCcN",
     "NCnnCnnN",
     "NnccnnnN",
     "NNNNNNNN"},
    // ICON_WEAPON_1: one shot per burst
    {"NNNNNNNN",
     "NnnWWnnN",
     "NnnYYnnN",
     "NnnYYnnN",
     "NnnOOnnN",
     "NnnOOnnN",
     "NnnRRnnN",
     "NNNNNNNN"},
    // ICON_WEAPON_2: two shots per burst
    {"NNNNNNNN",
     "NnWnnWnN",
     "NnYnnYnN",
     "NnYnnYnN",
     "NnOnnOnN",
     "NnOnnOnN",
     "NnRnnRnN",
     "NNNNNNNN"},
    // ICON_WEAPON_3: three shots per burst
    {"NNNNNNNN",
     "NWnWnWnN",
     "NYnYnYnN",
     "NYnYnYnN",
     "NOnOnOnN",
     "NOnOnOnN",
     "NRnRnRnN",
     "NNNNNNNN"},
}};
// clang-format on

// Repeats one icon `count` times side by side; used by the lives and smarts strips.
Canvas repeat(const Canvas &icon, int count) {
    std::vector<Canvas> frames(static_cast<std::size_t>(count), icon);
    return assemble_strip(frames);
}

} // namespace

// Ten spare-ship icons (main's image table).
Canvas make_lives(Context &) {
    Canvas icon = from_art(LIFE, ICON_PALETTE);
    add_outline(icon, pal::OUTLINE, false);
    return repeat(icon, LIVES_ICONS);
}

// Eight Organic Blast icons (main's image table).
Canvas make_smarts(Context &) {
    Canvas icon = from_art(SMART, ICON_PALETTE);
    add_outline(icon, pal::OUTLINE, false);
    return repeat(icon, SMARTS_ICONS);
}

// Hyperspace-ready icon and the three weapon icons (main's image table).
Canvas make_various(Context &) {
    std::vector<Canvas> frames;
    for (const auto &rows : VARIOUS)
        frames.push_back(from_art(rows, ICON_PALETTE));
    return assemble_strip(frames);
}

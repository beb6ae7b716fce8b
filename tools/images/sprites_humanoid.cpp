// The humanoid walk cycle and the captive pose.
#include <array>

#include "generators.h"
#include "humanoid.h"
#include "palette.h"
#include "pixel_art.h"

namespace {

// Figure colours: bright against the muted ground, outlined by code.
constexpr ArtColour HUMAN_PALETTE[] = {
    {'h', {255, 206, 70}},  // hair
    {'s', pal::SKIN},       // face and hands
    {'c', {255, 96, 178}},  // shirt
    {'C', {200, 60, 140}},  // shirt in shade (the far arm)
    {'b', {110, 170, 255}}, // near leg
    {'d', {70, 110, 200}},  // far leg
    {'w', {240, 240, 250}}, // shoes
};

constexpr int WALK_FRAMES = 4;
constexpr int WALK_H = 12;

// Side view facing right: stride, passing, other stride, passing (body one pixel up).
// clang-format off
constexpr std::array<std::array<const char*, WALK_H>, WALK_FRAMES> WALK = {{
    {"........",
     "...hh...",
     "..hss...",
     "..hss...",
     "..ccc...",
     ".Ccccs..",
     "..ccc...",
     "..bbd...",
     "..b.d...",
     ".b...d..",
     ".w...w..",
     "........"},
    {"........",
     "........",
     "...hh...",
     "..hss...",
     "..hss...",
     "..ccc...",
     "..Cccs..",
     "..bbb...",
     "...bd...",
     "...bd...",
     "...ww...",
     "........"},
    {"........",
     "...hh...",
     "..hss...",
     "..hss...",
     "..ccc...",
     ".sccCC..",
     "..ccc...",
     "..dbb...",
     "..d.b...",
     ".d...b..",
     ".w...w..",
     "........"},
    {"........",
     "........",
     "...hh...",
     "..hss...",
     "..hss...",
     "..ccc...",
     "..sccC..",
     "..dbb...",
     "...db...",
     "...db...",
     "...ww...",
     "........"},
}};

// Arms raised, legs dangling; three pixels wide before the outline.
constexpr std::array<const char*, 10> CAPTIVE = {
    ".....",
    ".s.s.",
    ".chc.",
    ".csc.",
    ".ccc.",
    ".bdb.",
    ".b.d.",
    ".b.d.",
    ".w.w.",
    ".....",
};
// clang-format on

} // namespace

// The captive pose, outlined; used by the lander sprites that hold a humanoid.
Canvas captive_humanoid() {
    Canvas img = from_art(CAPTIVE, HUMAN_PALETTE);
    add_outline(img, pal::OUTLINE, false);
    return img;
}

// Four walking frames (main's image table), outlined so they read on forest, field
// and sand alike.
Canvas make_humanoid(Context &) {
    std::vector<Canvas> frames;
    for (const auto &rows : WALK) {
        Canvas f = from_art(rows, HUMAN_PALETTE);
        add_outline(f, pal::OUTLINE, false);
        frames.push_back(f);
    }
    return assemble_strip(frames);
}

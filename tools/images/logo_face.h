// The game's own display lettering for the title logo: heavy, square-cut letters with
// clipped corners, drawn from polygons rather than a font so the name has a face of
// its own. Only the letters the logo needs exist.
#pragma once

#include <vector>

#include "text.h"

// How a word is set in the logo face.
struct LogoSetting {
    float unit_px; // pixels per design unit; a capital is 10 units tall
    float gap;     // design units between letters
    float slant;   // forward lean: the top moves right by slant times the height
};

// Cap height of the face in design units.
inline constexpr float LOGO_CAP_UNITS = 10.0f;

// Ink of `word` in the logo face, sampled once at each pixel centre (0 or 1; render at
// a multiple of the final size and average to smooth it), as wide as the letters plus
// the lean and the cap height tall, both rounded up. Throws std::invalid_argument for a
// letter the face lacks. Used by the title picture.
Mask render_logo_word(const char *word, const LogoSetting &set);

// Euclidean distance, in pixels, from every pixel of the mask to the nearest pixel with
// coverage of at least one half (0 on the ink itself), row by row. Used to shape the
// bevel and the outline around the logo.
std::vector<float> distance_to_ink(const Mask &m);

// The logo face: letter outlines as data, and the distance field the bevel is cut from.
#include "logo_face.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "raster.h"

namespace {

constexpr int MAX_POINTS = 16;

// One letter: its advance width in design units, the outline of its ink and an optional
// hole (the counter of A and R). Corners at the top left and bottom right are clipped,
// which with the lean gives the name its forward rush. Y runs down, 0..10.
struct Glyph {
    char ch;
    float width;
    int ink_points;
    std::array<Vec2, MAX_POINTS> ink;
    int hole_points;
    std::array<Vec2, 4> hole;
};

enum LetterId { LETTER_S, LETTER_K, LETTER_A, LETTER_R, LETTER_V, LETTER_E, LETTER_L, LETTER_I,
                LETTER_N, NUM_LETTERS };
const Glyph GLYPHS[] = {
    // LETTER_S: square S with all four outer corners cut, so it never reads as a 5
    {'S', 8.0f, 16, {{{1.6f, 0}, {6.4f, 0}, {8, 1.6f}, {8, 2.4f}, {3, 2.4f}, {3, 3.8f}, {8, 3.8f},
                      {8, 8.4f}, {6.4f, 10}, {1.6f, 10}, {0, 8.4f}, {0, 7.6f}, {5, 7.6f},
                      {5, 6.2f}, {0, 6.2f}, {0, 1.6f}}},
     0, {}},
    // LETTER_K: stem with an arm and a leg meeting at its middle
    {'K', 8.4f, 12, {{{1.6f, 0}, {3, 0}, {3, 3.4f}, {5, 0}, {8.4f, 0}, {5.2f, 5}, {8.4f, 10},
                      {5, 10}, {3, 6.6f}, {3, 10}, {0, 10}, {0, 1.6f}}},
     0, {}},
    // LETTER_A: flat-topped, both upper corners cut deep so it reads as an A
    {'A', 8.4f, 10, {{{2.6f, 0}, {5.8f, 0}, {8.4f, 2.6f}, {8.4f, 10}, {5.4f, 10}, {5.4f, 7},
                      {3, 7}, {3, 10}, {0, 10}, {0, 2.6f}}},
     4, {{{3, 2.4f}, {5.4f, 2.4f}, {5.4f, 4.6f}, {3, 4.6f}}}},
    // LETTER_R: stem, square bowl and a leg kicked out to the right
    {'R', 8.4f, 10, {{{1.6f, 0}, {8.4f, 0}, {8.4f, 6.2f}, {6.6f, 6.2f}, {8.4f, 10}, {5.2f, 10},
                      {3.4f, 6.2f}, {3, 10}, {0, 10}, {0, 1.6f}}},
     4, {{{3, 2.4f}, {5.4f, 2.4f}, {5.4f, 3.8f}, {3, 3.8f}}}},
    // LETTER_V: two strokes meeting on a flat foot
    {'V', 8.4f, 6, {{{0, 0}, {3, 0}, {4.2f, 5.6f}, {5.4f, 0}, {8.4f, 0}, {6, 10}, {2.4f, 10}}},
     0, {}},
    // LETTER_E: short middle bar
    {'E', 7.6f, 14, {{{1.6f, 0}, {7.6f, 0}, {7.6f, 2.4f}, {3, 2.4f}, {3, 3.8f}, {6.6f, 3.8f},
                      {6.6f, 6.2f}, {3, 6.2f}, {3, 7.6f}, {7.6f, 7.6f}, {7.6f, 8.4f}, {6, 10},
                      {0, 10}, {0, 1.6f}}},
     0, {}},
    // LETTER_L
    {'L', 7.2f, 8, {{{1.6f, 0}, {3, 0}, {3, 7.6f}, {7.2f, 7.6f}, {7.2f, 8.4f}, {5.6f, 10},
                     {0, 10}, {0, 1.6f}}},
     0, {}},
    // LETTER_I
    {'I', 3.0f, 6, {{{1.6f, 0}, {3, 0}, {3, 8.4f}, {1.4f, 10}, {0, 10}, {0, 1.6f}}}, 0, {}},
    // LETTER_N: two stems joined by a falling diagonal
    {'N', 8.4f, 12, {{{1.6f, 0}, {3.2f, 0}, {5.4f, 4.4f}, {5.4f, 0}, {8.4f, 0}, {8.4f, 8.4f},
                      {6.8f, 10}, {5.2f, 10}, {3, 5.6f}, {3, 10}, {0, 10}, {0, 1.6f}}},
     0, {}},
};
static_assert(std::size(GLYPHS) == NUM_LETTERS, "one row per letter");

// The glyph for a letter, or throws; used by render_logo_word.
const Glyph &glyph_for(char ch) {
    for (const Glyph &g : GLYPHS)
        if (g.ch == ch)
            return g;
    throw std::invalid_argument(std::string("the logo face has no letter '") + ch + "'");
}

// Crossing-number test over the first n points of a fixed outline; used by render_logo_word.
template <std::size_t N> bool inside(const std::array<Vec2, N> &poly, int n, Vec2 p) {
    bool in = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const Vec2 a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// Squared distances along one line (Felzenszwalb and Huttenlocher's lower envelope of
// parabolas): f holds the input, d receives the result. Doubles keep the "no ink"
// value exact beside the small squares. Used by distance_to_ink.
void distance_1d(const std::vector<double> &f, std::vector<double> &d) {
    const int n = static_cast<int>(f.size());
    std::vector<int> v(n);
    std::vector<double> z(n + 1);
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<double>::infinity();
    z[1] = std::numeric_limits<double>::infinity();
    // The parabola of q meets the one of p at s.
    auto meet = [&](int q, int p) {
        return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p));
    };
    for (int q = 1; q < n; ++q) {
        double s = meet(q, v[k]);
        while (s <= z[k]) { // z[0] is minus infinity, so this stops at k == 0
            --k;
            s = meet(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = std::numeric_limits<double>::infinity();
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < double(q))
            ++k;
        const double dq = double(q - v[k]);
        d[q] = dq * dq + f[v[k]];
    }
}

} // namespace

// Lays the letters side by side and samples every pixel centre against their outlines.
Mask render_logo_word(const char *word, const LogoSetting &set) {
    float advance = 0.0f;
    const std::size_t len = std::strlen(word);
    for (std::size_t i = 0; i < len; ++i)
        advance += glyph_for(word[i]).width + (i + 1 < len ? set.gap : 0.0f);
    const float lean = set.slant * LOGO_CAP_UNITS;
    Mask out(static_cast<int>(std::ceil((advance + lean) * set.unit_px)),
             static_cast<int>(std::ceil(LOGO_CAP_UNITS * set.unit_px)));
    float left = 0.0f;
    for (std::size_t i = 0; i < len; ++i) {
        const Glyph &g = glyph_for(word[i]);
        for (int y = 0; y < out.h; ++y) {
            const float v = (float(y) + 0.5f) / set.unit_px;
            const float shift = set.slant * (LOGO_CAP_UNITS - v); // lean: tops move right
            const int x0 = std::max(0, int((left + shift) * set.unit_px) - 1);
            const int x1 = std::min(out.w, int((left + shift + g.width) * set.unit_px) + 2);
            for (int x = x0; x < x1; ++x) {
                const Vec2 p{(float(x) + 0.5f) / set.unit_px - left - shift, v};
                if (inside(g.ink, g.ink_points, p) &&
                    !(g.hole_points > 0 && inside(g.hole, g.hole_points, p)))
                    out.ref(x, y) = 1.0f;
            }
        }
        left += g.width + set.gap;
    }
    return out;
}

// Exact distance transform: columns first, then rows over the column results.
std::vector<float> distance_to_ink(const Mask &m) {
    constexpr double FAR = 1e10; // "no ink on this line": beyond any real squared distance
    std::vector<double> grid(static_cast<std::size_t>(m.w) * m.h);
    std::vector<double> f(m.h), d(m.h);
    for (int x = 0; x < m.w; ++x) {
        for (int y = 0; y < m.h; ++y)
            f[y] = m.at(x, y) >= 0.5f ? 0.0 : FAR;
        distance_1d(f, d);
        for (int y = 0; y < m.h; ++y)
            grid[static_cast<std::size_t>(y) * m.w + x] = d[y];
    }
    std::vector<float> out(grid.size());
    f.resize(m.w);
    d.resize(m.w);
    for (int y = 0; y < m.h; ++y) {
        for (int x = 0; x < m.w; ++x)
            f[x] = grid[static_cast<std::size_t>(y) * m.w + x];
        distance_1d(f, d);
        for (int x = 0; x < m.w; ++x)
            out[static_cast<std::size_t>(y) * m.w + x] = static_cast<float>(std::sqrt(d[x]));
    }
    return out;
}

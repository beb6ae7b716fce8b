// FreeType glue and coverage-mask operations.
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

struct Font::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
};

// An unopened font; open() must succeed before render().
Font::Font() : impl_(std::make_unique<Impl>()) {}

// Releases the face and the library.
Font::~Font() {
    if (impl_->face)
        FT_Done_Face(impl_->face);
    if (impl_->lib)
        FT_Done_FreeType(impl_->lib);
}

// Called once by main with the font named on the command line.
std::string Font::open(const std::string &path) {
    if (FT_Init_FreeType(&impl_->lib) != 0)
        return "FreeType could not start";
    if (FT_New_Face(impl_->lib, path.c_str(), 0, &impl_->face) != 0)
        return "cannot open font " + path;
    return "";
}

// Lays the glyphs out on a baseline at the face's ascender; small sizes are hinted so
// they stay crisp, large ones are not so their shapes stay true.
Mask Font::render(const std::string &text, int px, float tracking) const {
    FT_Face face = impl_->face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
    const int margin = px / 4 + 2;
    const FT_Int32 flags = FT_LOAD_RENDER | (px < 24 ? FT_LOAD_TARGET_NORMAL : FT_LOAD_NO_HINTING);

    // First pass measures the advance so the mask can be allocated once.
    float pen = 0.0f;
    FT_UInt prev = 0;
    for (unsigned char ch : text) {
        const FT_UInt gi = FT_Get_Char_Index(face, ch);
        if (prev && gi && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, prev, gi, FT_KERNING_DEFAULT, &k);
            pen += static_cast<float>(k.x) / 64.0f;
        }
        if (FT_Load_Glyph(face, gi, flags) == 0)
            pen += static_cast<float>(face->glyph->advance.x) / 64.0f + tracking;
        prev = gi;
    }
    Mask out(static_cast<int>(std::ceil(pen)) + 2 * margin, ascent + descent + 2 * margin);

    pen = static_cast<float>(margin);
    prev = 0;
    for (unsigned char ch : text) {
        const FT_UInt gi = FT_Get_Char_Index(face, ch);
        if (prev && gi && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, prev, gi, FT_KERNING_DEFAULT, &k);
            pen += static_cast<float>(k.x) / 64.0f;
        }
        if (FT_Load_Glyph(face, gi, flags) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap &bm = g->bitmap;
        const int ox = static_cast<int>(std::lround(pen)) + g->bitmap_left;
        const int oy = margin + ascent - g->bitmap_top;
        for (unsigned r = 0; r < bm.rows; ++r)
            for (unsigned c = 0; c < bm.width; ++c) {
                const int x = ox + static_cast<int>(c), y = oy + static_cast<int>(r);
                if (x < 0 || y < 0 || x >= out.w || y >= out.h)
                    continue;
                const float cov = bm.buffer[r * static_cast<unsigned>(bm.pitch) + c] / 255.0f;
                out.ref(x, y) = std::max(out.ref(x, y), cov);
            }
        pen += static_cast<float>(g->advance.x) / 64.0f + tracking;
        prev = gi;
    }
    return out;
}

// Bounding box of non-zero coverage.
Mask trim(const Mask &m) {
    int x0 = m.w, y0 = m.h, x1 = -1, y1 = -1;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m.at(x, y) > 0.0f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return Mask(1, 1);
    Mask out(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            out.ref(x, y) = m.at(x + x0, y + y0);
    return out;
}

// Box filter; the result is ceil(w / ss) x ceil(h / ss).
Mask downsample(const Mask &m, int ss) {
    Mask out((m.w + ss - 1) / ss, (m.h + ss - 1) / ss);
    const float inv = 1.0f / static_cast<float>(ss * ss);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            float s = 0.0f;
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i)
                    s += m.at(x * ss + i, y * ss + j);
            out.ref(x, y) = s * inv;
        }
    return out;
}

// Brute-force round dilation; the masks it runs on are a few hundred thousand pixels.
Mask dilate(const Mask &m, float radius) {
    const int r = static_cast<int>(std::ceil(radius));
    std::vector<std::pair<int, int>> brush;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (static_cast<float>(dx * dx + dy * dy) <= radius * radius)
                brush.emplace_back(dx, dy);
    Mask out(m.w, m.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            if (m.at(x, y) < 0.5f)
                continue;
            // Only edge pixels need to stamp the brush; interior ones are covered anyway.
            const bool edge = m.at(x - 1, y) < 0.5f || m.at(x + 1, y) < 0.5f ||
                              m.at(x, y - 1) < 0.5f || m.at(x, y + 1) < 0.5f;
            if (!edge) {
                out.ref(x, y) = 1.0f;
                continue;
            }
            for (auto [dx, dy] : brush) {
                const int px = x + dx, py = y + dy;
                if (px >= 0 && py >= 0 && px < m.w && py < m.h)
                    out.ref(px, py) = 1.0f;
            }
        }
    return out;
}

// Adds an empty border so later dilation has room.
Mask pad(const Mask &m, int margin) {
    Mask out(m.w + 2 * margin, m.h + 2 * margin);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            out.ref(x + margin, y + margin) = m.at(x, y);
    return out;
}

// Anti-aliased only against opaque pixels; hard threshold against KEY.
void draw_mask(Canvas &dst, const Mask &m, int x, int y, Rgb c) {
    for (int j = 0; j < m.h; ++j)
        for (int i = 0; i < m.w; ++i) {
            const float cov = m.at(i, j);
            const int px = x + i, py = y + j;
            if (cov <= 0.0f || !dst.inside(px, py))
                continue;
            if (dst.is_key(px, py)) {
                if (cov >= 0.5f)
                    dst.at(px, py) = c;
            } else {
                dst.blend(px, py, c, cov);
            }
        }
}

// Small text: the ink box of the rendered line is placed with its top-left at (x, y).
void draw_text(Canvas &dst, const Font &font, const std::string &text, int px, int x, int y, Rgb c,
               bool shadow, Rgb shadow_colour) {
    const Mask m = trim(font.render(text, px));
    if (shadow)
        draw_mask(dst, m, x + 1, y + 1, shadow_colour);
    draw_mask(dst, m, x, y, c);
}

// Measures the ink width of a line.
int text_width(const Font &font, const std::string &text, int px) {
    return trim(font.render(text, px)).w;
}

// Renders big, dilates at the big size (so the outline is round), then shrinks both.
Lettering make_lettering(const Font &font, const std::string &text, int px, float tracking,
                         float outline_px, int ss) {
    const int margin = static_cast<int>(std::ceil(outline_px)) * ss + ss;
    const Mask big = pad(font.render(text, px * ss, tracking * static_cast<float>(ss)), margin);
    const Mask grown = dilate(big, outline_px * static_cast<float>(ss));
    Lettering out{downsample(big, ss), downsample(grown, ss)};
    // Crop both to the outline's ink so callers can place the block by its size.
    int x0 = out.outline.w, y0 = out.outline.h, x1 = -1, y1 = -1;
    for (int y = 0; y < out.outline.h; ++y)
        for (int x = 0; x < out.outline.w; ++x)
            if (out.outline.at(x, y) > 0.0f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return out;
    auto crop = [&](const Mask &m) {
        Mask c(x1 - x0 + 1, y1 - y0 + 1);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                c.ref(x, y) = m.at(x + x0, y + y0);
        return c;
    };
    return {crop(out.fill), crop(out.outline)};
}

// TrueType faces rasterised once into anti-aliased glyph caches and handed to
// the library as FONTs with their own vtable, so every text call of the game
// goes through the blending below.
#include "platform/ttf_font.h"

#include <allegro/internal/aintern.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// An opened font file; each face gets its own FreeType instance so nothing is
// shared between faces.
struct TtfFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    TtfFace *next = nullptr; // next live face
};

// A face and the pixel size it is to be rasterised at.
struct TtfRenderer {
    TtfFace *face = nullptr;
    int width = 0;
    int height = 0;
    TtfRenderer *next = nullptr; // next live renderer
};

namespace {

// Every face and renderer not yet destroyed. Start-up code keeps only the
// FONTs, so these lists are what keeps the rest reachable for the whole run
// (and out of leak reports).
TtfFace *live_faces = nullptr;
TtfRenderer *live_renderers = nullptr;

// Pushes `item` onto the live list starting at `head`.
template <typename T> void list_push(T *&head, T *item) {
    item->next = head;
    head = item;
}

// Takes `item` off the live list starting at `head`, if it is there.
template <typename T> void list_remove(T *&head, T *item) {
    for (T **p = &head; *p; p = &(*p)->next) {
        if (*p == item) {
            *p = item->next;
            return;
        }
    }
}

constexpr int FIRST_CHAR = 32; // space
constexpr int LAST_CHAR = 126; // tilde
constexpr int NUM_CACHED = LAST_CHAR - FIRST_CHAR + 1;

// One rasterised character.
struct Glyph {
    int advance; // pen advance in pixels
    int left;    // first coverage column, relative to the pen
    int top;     // first coverage row, relative to the top of the cell
    int width;   // coverage columns
    int rows;    // coverage rows (already cropped to the cell)
    int offset;  // index of the first coverage byte in GlyphCache::coverage
};

// Everything a FONT draws with; owned by the FONT's data pointer.
struct GlyphCache {
    int ascent = 0;           // rows above the baseline row
    int height = 0;           // rows of the text cell
    int fallback_advance = 0; // advance of bytes without a glyph (the space's)
    Glyph glyphs[NUM_CACHED] = {};
    std::vector<uint8_t> coverage; // 8-bit coverage, each glyph's rows back to back
};

// Half-open rectangle in destination pixels; 64-bit so far-off text cannot
// overflow the pen arithmetic.
struct Box {
    int64_t x0, y0, x1, y1;
};

// Overlap of two boxes (may come out empty).
Box intersect(const Box &a, const Box &b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// True when the box holds no pixel.
bool is_empty(const Box &b) {
    return b.x0 >= b.x1 || b.y0 >= b.y1;
}

// Where drawing may touch `bmp`: its clip rectangle, never outside the bitmap.
Box drawable_box(const BITMAP *bmp) {
    Box box{0, 0, bmp->w, bmp->h};
    if (bmp->clip) box = intersect(box, {bmp->cl, bmp->ct, bmp->cr, bmp->cb});
    return box;
}

// Rounds a 26.6 fixed-point length up to whole pixels.
int ceil_pixels(FT_Pos v) {
    return static_cast<int>((v + 63) >> 6);
}

// Rounds a 26.6 fixed-point length to the nearest whole pixel.
int round_pixels(FT_Pos v) {
    return static_cast<int>((v + 32) >> 6);
}

// Renders `ch` into the face's glyph slot, preferring the outline (anti-aliased)
// over any embedded bitmap strike. Returns false when the face cannot.
bool load_rendered(FT_Face face, int ch) {
    if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0 &&
        FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0)
        return false;
    return face->glyph->format == FT_GLYPH_FORMAT_BITMAP;
}

// Coverage 0..255 of column `x` in one row of a FreeType bitmap.
uint8_t coverage_at(const FT_Bitmap &bm, const unsigned char *row, unsigned x) {
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) return (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
    if (bm.num_grays == 256 || bm.num_grays < 2) return row[x];
    return static_cast<uint8_t>(row[x] * 255 / (bm.num_grays - 1));
}

// Copies the rendered glyph in the face's slot into the cache as `g`, cropping
// rows that would fall outside the cell. Called by rasterise.
void store_glyph(const FT_GlyphSlot slot, GlyphCache &cache, Glyph &g) {
    g.advance = round_pixels(slot->advance.x);
    const FT_Bitmap &bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return;
    // Glyphs rest on row `ascent`: the lowest row of a digit is that row.
    const int top = cache.ascent + 1 - slot->bitmap_top;
    const int first = std::max(0, -top);
    const int last = std::min(static_cast<int>(bm.rows), cache.height - top);
    if (bm.width == 0 || last <= first) return;

    g.left = slot->bitmap_left;
    g.top = top + first;
    g.width = static_cast<int>(bm.width);
    g.rows = last - first;
    g.offset = static_cast<int>(cache.coverage.size());
    // A negative pitch means the rows are stored bottom-up.
    const unsigned char *row0 =
        bm.pitch >= 0 ? bm.buffer : bm.buffer - static_cast<ptrdiff_t>(bm.rows - 1) * bm.pitch;
    for (int r = first; r < last; ++r) {
        const unsigned char *row = row0 + static_cast<ptrdiff_t>(r) * bm.pitch;
        for (unsigned x = 0; x < bm.width; ++x)
            cache.coverage.push_back(coverage_at(bm, row, x));
    }
}

// Fills `cache` with the cell metrics and every printable ASCII glyph of `face`
// at its current size. Called once per font by ttf_create_allegro_font.
bool rasterise(FT_Face face, GlyphCache &cache) {
    FT_Pos above, below; // 26.6 pixels above and below the baseline
    if (FT_IS_SCALABLE(face)) {
        above = FT_MulFix(face->bbox.yMax, face->size->metrics.y_scale);
        below = -FT_MulFix(face->bbox.yMin, face->size->metrics.y_scale);
    } else {
        above = face->size->metrics.ascender;
        below = -face->size->metrics.descender;
    }
    cache.ascent = std::max(0, ceil_pixels(above));
    cache.height = std::max(1, cache.ascent + std::max(0, ceil_pixels(below)));

    bool any = false;
    for (int ch = FIRST_CHAR; ch <= LAST_CHAR; ++ch) {
        Glyph &g = cache.glyphs[ch - FIRST_CHAR];
        g = Glyph{-1, 0, 0, 0, 0, 0}; // -1: no glyph, patched to the fallback below
        if (FT_Get_Char_Index(face, ch) == 0 || !load_rendered(face, ch)) continue;
        store_glyph(face->glyph, cache, g);
        any = true;
    }
    if (!any) return false;

    const int space = cache.glyphs[0].advance;
    cache.fallback_advance = space >= 0 ? space : std::max(1, cache.height / 4);
    for (Glyph &g : cache.glyphs)
        if (g.advance < 0) g.advance = cache.fallback_advance;
    cache.coverage.shrink_to_fit();
    return true;
}

// The glyph cache behind one of our FONTs.
const GlyphCache &cache_of(const FONT *f) {
    return *static_cast<const GlyphCache *>(f->data);
}

// The cached glyph for character `ch`, or nullptr for anything outside the
// printable ASCII range (including negative values from signed chars).
const Glyph *glyph_of(const GlyphCache &cache, int ch) {
    if (ch < FIRST_CHAR || ch > LAST_CHAR) return nullptr;
    return &cache.glyphs[ch - FIRST_CHAR];
}

// How far the pen moves for `ch`.
int advance_of(const GlyphCache &cache, int ch) {
    const Glyph *g = glyph_of(cache, ch);
    return g ? g->advance : cache.fallback_advance;
}

// One colour channel inside a packed pixel.
struct Channel {
    int shift;
    uint32_t max; // all ones, as wide as the channel
};

// How a destination bitmap is written: straight into its lines for 15/16/32-bit
// linear bitmaps (memory pages, and the video pages of a frame buffer, so
// text comes out the same on both), through getpixel/putpixel for anything else.
struct Painter {
    BITMAP *bmp;
    int depth;
    bool direct;
    Channel channels[3];  // red, green, blue, for the direct path
    uint32_t rgb_mask;    // bits of the three channels, for the direct path
    int fg;               // foreground in the bitmap's depth
    int fg_r, fg_g, fg_b; // foreground components 0..255, for getpixel/putpixel
    int mask;             // the bitmap's transparent colour
};

// Edge coverage below this leaves a transparent pixel transparent; above it
// the edge is blended over black instead of over the mask colour, so text
// drawn into a masked panel gets dark edges rather than magenta ones.
constexpr int MASK_EDGE_MIN = 64;

// Works out how to paint `fg` into `bmp`; -1 (the library's "glyph colours")
// paints white. Called once per draw call.
Painter make_painter(BITMAP *bmp, int fg) {
    Painter p{};
    p.bmp = bmp;
    p.depth = bitmap_color_depth(bmp);
    p.fg = fg < 0 ? makecol_depth(p.depth, 255, 255, 255) : fg;
    p.fg_r = getr_depth(p.depth, p.fg);
    p.fg_g = getg_depth(p.depth, p.fg);
    p.fg_b = getb_depth(p.depth, p.fg);
    p.mask = bitmap_mask_color(bmp);
    if (!is_linear_bitmap(bmp)) return p;
    if (p.depth == 15) {
        p.channels[0] = {_rgb_r_shift_15, 0x1f};
        p.channels[1] = {_rgb_g_shift_15, 0x1f};
        p.channels[2] = {_rgb_b_shift_15, 0x1f};
    } else if (p.depth == 16) {
        p.channels[0] = {_rgb_r_shift_16, 0x1f};
        p.channels[1] = {_rgb_g_shift_16, 0x3f};
        p.channels[2] = {_rgb_b_shift_16, 0x1f};
    } else if (p.depth == 32) {
        p.channels[0] = {_rgb_r_shift_32, 0xff};
        p.channels[1] = {_rgb_g_shift_32, 0xff};
        p.channels[2] = {_rgb_b_shift_32, 0xff};
    } else {
        return p;
    }
    p.direct = true;
    for (const Channel &c : p.channels)
        p.rgb_mask |= c.max << c.shift;
    return p;
}

// dst + (fg - dst) * a / 255, rounded to nearest, for one channel value.
int mix(int dst, int fg, int a) {
    const int diff = fg - dst;
    return dst + (diff >= 0 ? (diff * a + 127) / 255 : -((-diff * a + 127) / 255));
}

// Blends the packed foreground into the packed pixel `dst` with coverage `a`,
// keeping any bits that belong to no channel (alpha, the 15-bit spare bit).
uint32_t blend_packed(const Painter &p, uint32_t dst, int a) {
    const uint32_t fg = static_cast<uint32_t>(p.fg);
    uint32_t out = dst & ~p.rgb_mask;
    for (const Channel &c : p.channels) {
        const int d = static_cast<int>((dst >> c.shift) & c.max);
        const int f = static_cast<int>((fg >> c.shift) & c.max);
        out |= static_cast<uint32_t>(mix(d, f, a)) << c.shift;
    }
    return out;
}

// Blends one glyph's coverage rows over `area` (already clipped) straight into
// the bitmap's lines. `src` is the coverage of the area's top-left pixel.
template <typename Pixel>
void blend_direct(const Painter &p, const Box &area, const uint8_t *src, int stride) {
    const Pixel fg = static_cast<Pixel>(p.fg);
    for (int64_t y = area.y0; y < area.y1; ++y, src += stride) {
        // The line's address as the library hands it out: a video page's
        // lines lie in the frame buffer.
        Pixel *line = reinterpret_cast<Pixel *>(bmp_write_line(p.bmp, static_cast<int>(y)));
        for (int64_t x = area.x0; x < area.x1; ++x) {
            const int a = src[x - area.x0];
            if (a == 255)
                line[x] = fg;
            else if (line[x] == static_cast<Pixel>(p.mask))
                line[x] = a < MASK_EDGE_MIN ? line[x] : static_cast<Pixel>(blend_packed(p, 0, a));
            else if (a != 0)
                line[x] = static_cast<Pixel>(blend_packed(p, line[x], a));
        }
    }
    bmp_unwrite_line(p.bmp);
}

// Same as blend_direct for bitmaps we cannot address directly.
void blend_generic(const Painter &p, const Box &area, const uint8_t *src, int stride) {
    for (int64_t y = area.y0; y < area.y1; ++y, src += stride) {
        for (int64_t x = area.x0; x < area.x1; ++x) {
            const int a = src[x - area.x0];
            const int px = static_cast<int>(x), py = static_cast<int>(y);
            if (a == 255) {
                putpixel(p.bmp, px, py, p.fg);
            } else if (a != 0) {
                int d = getpixel(p.bmp, px, py);
                if (d == p.mask) {
                    if (a < MASK_EDGE_MIN) continue;
                    d = 0;
                }
                putpixel(p.bmp, px, py,
                         makecol_depth(p.depth, mix(getr_depth(p.depth, d), p.fg_r, a),
                                       mix(getg_depth(p.depth, d), p.fg_g, a),
                                       mix(getb_depth(p.depth, d), p.fg_b, a)));
            }
        }
    }
}

// Blends glyph `g` with its pen at (pen, y), touching only pixels in `clip`.
void draw_glyph(const Painter &p, const GlyphCache &cache, const Glyph &g, int64_t pen, int64_t y,
                const Box &clip) {
    if (g.rows == 0) return;
    const Box glyph{pen + g.left, y + g.top, pen + g.left + g.width, y + g.top + g.rows};
    const Box area = intersect(glyph, clip);
    if (is_empty(area)) return;
    const uint8_t *src =
        cache.coverage.data() + g.offset + (area.y0 - glyph.y0) * g.width + (area.x0 - glyph.x0);
    if (!p.direct) {
        blend_generic(p, area, src, g.width);
        return;
    }
    acquire_bitmap(p.bmp);
    if (p.depth == 32)
        blend_direct<uint32_t>(p, area, src, g.width);
    else
        blend_direct<uint16_t>(p, area, src, g.width);
    release_bitmap(p.bmp);
}

// Draws a run of characters at (x, y): fills the run's cells with `bg` unless
// it is negative, then blends each glyph over them. `each_char(fn)` calls fn
// for every character in order. Shared by the string and single-char entries.
template <typename EachChar>
void draw_run(const GlyphCache &cache, BITMAP *bmp, int x, int y, int fg, int bg,
              EachChar each_char) {
    int64_t width = 0;
    each_char([&](int ch) { width += advance_of(cache, ch); });
    // Nothing leaves the run's cells, so callers can lay text out by its metrics.
    const Box clip = intersect(drawable_box(bmp), {x, y, x + width, int64_t{y} + cache.height});
    if (is_empty(clip)) return;
    if (bg >= 0)
        rectfill(bmp, static_cast<int>(clip.x0), static_cast<int>(clip.y0),
                 static_cast<int>(clip.x1 - 1), static_cast<int>(clip.y1 - 1), bg);
    const Painter painter = make_painter(bmp, fg);
    int64_t pen = x;
    each_char([&](int ch) {
        if (const Glyph *g = glyph_of(cache, ch)) draw_glyph(painter, cache, *g, pen, y, clip);
        pen += advance_of(cache, ch);
    });
}

// --- the FONT vtable: called by the library's text functions ---------------

// Rows of the text cell (text_height).
int ttf_font_height(const FONT *f) {
    return cache_of(f).height;
}

// Pen advance of one character.
int ttf_char_length(const FONT *f, int ch) {
    return advance_of(cache_of(f), ch);
}

// Sum of the advances of every byte of `text` (text_length).
int ttf_text_length(const FONT *f, const char *text) {
    int width = 0;
    for (const unsigned char *s = reinterpret_cast<const unsigned char *>(text); s && *s; ++s)
        width += advance_of(cache_of(f), *s);
    return width;
}

// Draws one character and returns its advance.
int ttf_render_char(const FONT *f, int ch, int fg, int bg, BITMAP *bmp, int x, int y) {
    if (bmp) draw_run(cache_of(f), bmp, x, y, fg, bg, [ch](auto fn) { fn(ch); });
    return advance_of(cache_of(f), ch);
}

// Draws a string (textout_ex and friends end here).
void ttf_render(const FONT *f, const char *text, int fg, int bg, BITMAP *bmp, int x, int y) {
    if (!text || !bmp) return;
    draw_run(cache_of(f), bmp, x, y, fg, bg, [text](auto fn) {
        for (const unsigned char *s = reinterpret_cast<const unsigned char *>(text); *s; ++s)
            fn(*s);
    });
}

// Frees the glyphs and the FONT itself (destroy_font).
void ttf_destroy(FONT *f) {
    if (!f) return;
    delete static_cast<GlyphCache *>(f->data);
    delete f;
}

// The font is one range of characters.
int ttf_get_font_ranges(FONT *) {
    return 1;
}

// First character of range 0 (or of the whole font, -1).
int ttf_get_font_range_begin(FONT *, int range) {
    return range == 0 || range == -1 ? FIRST_CHAR : -1;
}

// Last character of range 0 (or of the whole font, -1), inclusive.
int ttf_get_font_range_end(FONT *, int range) {
    return range == 0 || range == -1 ? LAST_CHAR : -1;
}

// Sub-fonts are not supported.
FONT *ttf_extract_font_range(FONT *, int, int) {
    return nullptr;
}

// Merging is not supported.
FONT *ttf_merge_fonts(FONT *, FONT *) {
    return nullptr;
}

// Remapping is not supported.
int ttf_transpose_font(FONT *, int) {
    return -1;
}

// What every FONT made here points at; the library calls through it. Not const
// because FONT::vtable is a plain pointer.
FONT_VTABLE ttf_vtable = {
    ttf_font_height,          // text_height
    ttf_char_length,          // advance of one character
    ttf_text_length,          // text_length, textout_centre_ex
    ttf_render_char,          // one character
    ttf_render,               // textout_ex, textprintf_ex and friends
    ttf_destroy,              // destroy_font
    ttf_get_font_ranges,      // get_font_ranges
    ttf_get_font_range_begin, // get_font_range_begin
    ttf_get_font_range_end,   // get_font_range_end
    ttf_extract_font_range,   // extract_font_range
    ttf_merge_fonts,          // merge_fonts
    ttf_transpose_font,       // transpose_font
};

} // namespace

TtfFace *ttf_load_face(const char *path, int face_index) {
    if (!path || face_index < 0) return nullptr;
    auto face = std::make_unique<TtfFace>();
    if (FT_Init_FreeType(&face->library) != 0) return nullptr;
    if (FT_New_Face(face->library, path, face_index, &face->face) != 0) {
        FT_Done_FreeType(face->library);
        return nullptr;
    }
    list_push(live_faces, face.get());
    return face.release();
}

TtfRenderer *ttf_create_renderer(TtfFace *face) {
    if (!face) return nullptr;
    auto *r = new TtfRenderer;
    r->face = face;
    list_push(live_renderers, r);
    return r;
}

void ttf_set_size_pixels(TtfRenderer *r, int width, int height) {
    if (!r) return;
    r->width = width;
    r->height = height;
}

FONT *ttf_create_allegro_font(TtfRenderer *r) {
    if (!r || !r->face || r->width < 0 || r->height < 0 || (r->width == 0 && r->height == 0))
        return nullptr;
    FT_Face face = r->face->face;
    const FT_UInt width = static_cast<FT_UInt>(r->width), height = static_cast<FT_UInt>(r->height);
    if (FT_Set_Pixel_Sizes(face, width, height) != 0) return nullptr;
    auto cache = std::make_unique<GlyphCache>();
    if (!rasterise(face, *cache)) return nullptr;
    FONT *made = new FONT;
    made->height = cache->height;
    made->vtable = &ttf_vtable;
    made->data = cache.release();
    return made;
}

void ttf_destroy_renderer(TtfRenderer *r) {
    if (!r) return;
    list_remove(live_renderers, r);
    delete r;
}

void ttf_destroy_face(TtfFace *face) {
    if (!face) return;
    list_remove(live_faces, face);
    FT_Done_Face(face->face);
    FT_Done_FreeType(face->library);
    delete face;
}

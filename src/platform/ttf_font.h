// TrueType text for the game: a face rasterised once at a pixel size into an
// anti-aliased glyph cache and handed to the library as an ordinary FONT, so
// the usual text calls (textout_ex, textprintf_centre_ex, text_length, ...)
// draw with it. Drawing blends 8-bit coverage into the destination bitmap and
// never calls FreeType or allocates.
//
// Text is read one byte per character: printable ASCII (32..126) draws, every
// other byte advances like a space and draws nothing.
//
// Vertical layout of a text cell drawn at y (ascent = ceil(bbox yMax), descent
// = ceil(-bbox yMin), both scaled to the size): the cell covers rows
// y .. y + ascent + descent - 1, and glyphs rest on row y + ascent, the bottom
// row of a capital or digit. Nothing is ever drawn outside the cell rows, nor
// left or right of the drawn string.
#pragma once

#include <allegro.h>

struct TtfFace;     // one opened font file
struct TtfRenderer; // a face and the pixel size to rasterise it at

// Opens face `face_index` of the font file at `path`. Returns nullptr when
// FreeType cannot open it. Called by the asset loader at start-up.
TtfFace *ttf_load_face(const char *path, int face_index);

// Makes a renderer for `face` (no size chosen yet). Returns nullptr on failure.
// Called by the asset loader at start-up.
TtfRenderer *ttf_create_renderer(TtfFace *face);

// Chooses the pixel size, as FT_Set_Pixel_Sizes does (0 for one dimension means
// "same as the other"). Called by the asset loader before making the font.
void ttf_set_size_pixels(TtfRenderer *r, int width, int height);

// Rasterises printable ASCII at the renderer's size and wraps it in a FONT that
// owns its glyphs (destroy_font frees it; the renderer and face may go first).
// Returns nullptr when no size was set or FreeType fails. Called by the asset
// loader at start-up.
FONT *ttf_create_allegro_font(TtfRenderer *r);

// Frees a renderer; fonts made from it stay valid. Used by tests.
void ttf_destroy_renderer(TtfRenderer *r);

// Closes a face; destroy its renderers first. Used by tests.
void ttf_destroy_face(TtfFace *face);

// The game's own PNG reader: a picture straight into the screen's 16-bit
// pixels, the same pixels the library's loader and colour conversion make,
// at a fraction of their cost (the start-up's largest part is its pictures).
#pragma once

#include <allegro.h>

// Reads the PNG file at path into a new 16-bit memory bitmap, each pixel the
// library's makecol16 of the file's red, green and blue. A picture the fast
// path does not take (palette, fewer than 8 bits, interlaced, a gamma other
// than the screen's) is handed to the library's loader instead, so the
// result is always the library's. Null for a missing, truncated or damaged
// file, or when memory runs out; nothing is left allocated then. Called by
// load_video_bitmap and the screens' pictures, and by the reader's tests.
BITMAP *read_picture(const char *path);

// Reads the PNG file at path with the library's own loader and colour
// conversion, as the game did before read_picture. Called by read_picture
// for the pictures it leaves to the library, and by the reader's tests as
// the reference.
BITMAP *read_picture_with_library(const char *path);

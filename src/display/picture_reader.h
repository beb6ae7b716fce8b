// The game's own PNG reader: a picture straight into the screen's 16-bit
// pixels, the same pixels the library's loader and colour conversion make,
// at a fraction of their cost (the start-up's largest part is its pictures).
// A picture can also be checked whole now and decoded later, when it is
// first needed.
#pragma once

#include <allegro.h>

// A PNG file read whole and checked (signature, header, every chunk's
// checksum, the end chunk), its pixels not decoded yet.
struct CheckedPicture {
    unsigned char *bytes;  // the whole file (owned; freed by decode_checked_picture), null when none
    long size;             // bytes in the file
    int w, h;              // the picture's size from its header
};

// Reads the file at path whole into `picture` and checks it. True only for
// a picture decode_checked_picture takes (8 or 16 bits a channel, red, green
// and blue or grey, with or without alpha, not interlaced, no gamma of its
// own, a 16-bit screen); false, with nothing kept, for any other and for a
// missing, truncated or damaged file. Called by read_picture and by the
// loader of the backgrounds.
bool check_picture(const char *path, CheckedPicture &picture);

// Decodes a checked picture into dest (picture.w x picture.h, 16-bit, in
// memory or video memory), each pixel the library's makecol16 of the file's
// red, green and blue, and frees its bytes. False when the data turns out
// bad after all (a stream that does not inflate): the rows not reached are
// cleared. Called by read_picture and by finish_pictures.
bool decode_checked_picture(CheckedPicture &picture, BITMAP *dest);

// Frees a checked picture's bytes without decoding it. Called by a loader
// that found no room for its pixels.
void forget_checked_picture(CheckedPicture &picture);

// Decodes a checked picture into the bitmap just made for it: the bitmap,
// or null when none could be made (the picture's bytes freed) or the data
// turned out bad (the bitmap destroyed). Called by read_picture and by
// load_video_bitmap.
BITMAP *decode_into_new_bitmap(CheckedPicture &picture, BITMAP *bitmap);

// Reads the PNG file at path into a new 16-bit memory bitmap with the
// library's pixels: through check_picture and decode_checked_picture, or
// the library's own loader for a picture they do not take (palette, fewer
// than 8 bits, interlaced, a gamma of its own, SCREEN_GAMMA set), so the
// result is always the library's. Null for a missing, truncated or damaged
// file, or when memory runs out; nothing is left allocated then. Called by
// load_video_bitmap and the screens' pictures, and by the reader's tests.
BITMAP *read_picture(const char *path);

// Reads the PNG file at path with the library's own loader and colour
// conversion. Called by read_picture for the pictures it leaves to the
// library, and by the reader's tests as the reference.
BITMAP *read_picture_with_library(const char *path);

// The file at path read whole in one call, in memory of malloc's the caller
// frees, its length in size; nullptr (size 0) when it is missing, empty,
// unreadable or larger than any data file of the game. Called by the picture
// and sound readers.
unsigned char *read_whole_file(const char *path, long &size);

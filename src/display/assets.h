// The sprite and sound tables, their loaders and the sprite-frame blit.
#pragma once

#include <allegro.h>

#include "display/asset_list.h"

// One sprite strip: frames of `frame_width` side by side, as tall as the image.
struct SpriteEntry {
    const char *path;  // PNG file, relative to the working directory
    BITMAP *bitmap;    // filled by load_sprites
    int frame_width;   // width of one frame in pixels
};

// One sound effect.
struct SoundEntry {
    const char *path;  // WAV file, relative to the working directory
    SAMPLE *sample;    // filled by load_sounds
};

// SpriteId and SoundId, the tables' rows, are the rows of display/asset_list.h.

extern SpriteEntry sprite_table[NUM_SPRITES];  // every sprite strip of the game
extern SoundEntry sound_table[NUM_SOUNDS];     // every sound effect of the game

// Loads a data file's PNG ("data/<file>", found through data_file) into video
// memory when it can, else keeps the memory bitmap; null when the file cannot
// be loaded. Used for the backgrounds and sprites.
BITMAP *load_video_bitmap(const char *name);

// As load_video_bitmap, but only the file is read and checked whole now
// (missing, truncated or damaged: null, as load_video_bitmap); its pixels
// are decoded by finish_pictures. For the backgrounds, which the title
// screen never shows: start-up is then done sooner. Called by the pages.
BITMAP *load_video_bitmap_later(const char *name);

// Decodes every picture load_video_bitmap_later left for later. Called by
// the shell at the start of every level, before anything draws the world.
void finish_pictures();

// Loads rows 0..count-1 of a sprite table; exits with status 1 on a missing
// file. Called by startup and the headless runner.
void load_sprites(SpriteEntry *table, int count);

// Loads rows 0..count-1 of a sound table; exits with status 1 on a missing
// file. Called by startup and the headless runner.
void load_sounds(SoundEntry *table, int count);

// Masked blit of frame `frame` of sprite row `sprite` with its top-left at (x, y).
void draw_frame(BITMAP *dst, int sprite, int x, int y, int frame);

// Draws the next start-up progress square on both pages. Called by startup.
void show_progress(int colour);

// The game font's two faces, made by the shell at start-up and never freed.
extern FONT *large_font;  // 13-pixel face used for every text on screen
extern FONT *small_font;  // 10-pixel face, made at start-up

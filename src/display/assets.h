// The sprite and sound tables, their loaders and the sprite-frame blit.
#pragma once

#include <allegro.h>

constexpr int ASSET_PATH_LEN = 48;

// One sprite strip: frames of `frame_width` side by side, as tall as the image.
struct SpriteEntry {
    char path[ASSET_PATH_LEN];  // PNG file, relative to the working directory
    BITMAP *bitmap;             // filled by load_sprites
    int frame_width;            // width of one frame in pixels
};

// One sound effect.
struct SoundEntry {
    char path[ASSET_PATH_LEN];  // WAV file, relative to the working directory
    SAMPLE *sample;             // filled by load_sounds
};

enum SpriteId {
    SPR_SHIP,
    SPR_THRUST,
    SPR_SHADOW,
    SPR_SHIPSHOT,
    SPR_LANDER,
    SPR_ALIENSHOT,
    SPR_MUTANT,
    SPR_HUMANOID,
    SPR_WARP,
    SPR_LANDER_ABDUCTING,
    SPR_LANDER_DESCENT,
    SPR_LANDER_ASCENT,
    SPR_BAITER,
    SPR_BIT,
    SPR_POD,
    SPR_PODLET,
    SPR_LIVES,
    SPR_SMARTS,
    SPR_VARIOUS,
    SPR_SHIELD,
    SPR_BOSS,
    NUM_SPRITES
};

enum SoundId {
    SND_SHIP_THRUST,
    SND_SHIP_FIRE,
    SND_EXPLODE,
    SND_ALIEN_EXPLODE,
    SND_HUMAN_SEIZED,
    SND_REBOUND,
    SND_WARP_CREATED,
    SND_LANDER_FIRE,
    SND_REBOUND_2,
    SND_ELECTRIC,
    SND_PODLET,
    SND_ALIEN1,
    SND_ALIEN2,
    SND_ALIEN3,
    SND_ALIEN4,
    SND_REBOUND_3,
    SND_SCREAM,
    NUM_SOUNDS
};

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

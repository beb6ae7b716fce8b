// The pictures of the screens outside play: title, chrome strip and the
// level-complete picture with its scrolling background.
#pragma once

#include <allegro.h>

enum ScreenImageId {
    IMG_TITLE,          // the title picture, mask colour see-through
    IMG_CHROME,         // the strip that scrolls through the title's logo
    IMG_LEVEL_DONE,     // the level-complete picture, mask colour see-through
    IMG_LEVEL_BACKDROP, // the background that scrolls behind it
    IMG_HALL,           // the hall of fame's picture, its chrome band see-through
    NUM_SCREEN_IMAGES
};

extern BITMAP *screen_images[NUM_SCREEN_IMAGES];  // loaded once, kept for the run

// Loads every screen picture not loaded yet. A picture that cannot be loaded
// ends the program with "Error loading <file>" and status 1: the screens draw
// them without looking. Called on entry to the title screen.
void load_screen_images();

// Draws a 320x240 picture's right half at x = n and its left half mirrored
// in from the other side (x = 160 - n) on the draw page: one step of the
// slide that brings the title and the level-complete picture in. Called by
// both screens' slide-ins.
void draw_sliding_halves(BITMAP *picture, int n);

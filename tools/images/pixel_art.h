// Hand-drawn sprites as text: each row is a string, each character a palette key.
#pragma once

#include <span>

#include "canvas.h"

// One palette entry of a text sprite: the character and the colour it stands for.
struct ArtColour {
    char key;
    Rgb colour;
};

// Builds a canvas from rows of characters; '.' is transparent. All rows must have the
// same length and every other character must be in the palette (throws otherwise).
Canvas from_art(std::span<const char *const> rows, std::span<const ArtColour> palette);

// Draws a canvas scaled up by an integer factor (for title-screen set pieces).
Canvas scale_up(const Canvas &src, int factor);

// Writes a canvas as a 24-bit RGB PNG with no alpha and no time stamp.
#pragma once

#include <string>

#include "canvas.h"

// Returns an empty string on success, otherwise a description of what failed.
// With key_transparent the PNG gets an alpha channel and KEY pixels are clear
// (the desktop icons); the game's own images stay plain RGB.
std::string write_png(const std::string &path, const Canvas &img, bool key_transparent = false);

// The desktop icons and the window's built-in icon.
#pragma once

#include <string>

#include "canvas.h"

class Context;

// The game's icon at size x size pixels: the ship sprite scaled up by a whole
// number on a rounded tile; KEY where the icon is transparent. Called by main
// for each size of the icon theme.
Canvas make_icon(Context &ctx, int size);

// Writes img as a C header holding XPM data in an array called name (KEY is
// transparent). Called by main for the window's icon.
std::string write_xpm_header(const std::string &path, const Canvas &img, const char *name);

// Writes a canvas as a 24-bit RGB PNG with no alpha and no time stamp.
#pragma once

#include <string>

#include "canvas.h"

// Returns an empty string on success, otherwise a description of what failed.
std::string write_png(const std::string &path, const Canvas &img);

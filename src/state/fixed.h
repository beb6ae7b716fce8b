// Fixed-point helpers shared by every subsystem.
//
// Positions and speeds are 16.16 fixed point (65536 = one pixel); headings use
// 256 units per turn with 0 pointing right and 64 down, as the library's
// fixcos/fixsin expect. Products and quotients always go through fixmul/fixdiv,
// which saturate instead of wrapping.
#pragma once

#include <allegro.h>

using Fixed = fixed;

constexpr Fixed FIX_ONE = 65536;  // one pixel, or one angle unit

// Whole pixels (or angle units) to Fixed; used for the constants of every table.
constexpr Fixed to_fixed(int whole) { return static_cast<Fixed>(whole * 65536); }

// The whole pixel a Fixed position lies in (arithmetic shift = floor).
constexpr int fixed_pixel(Fixed v) { return v >> 16; }

// Keeps a heading within one turn: only the low 24 bits (256 units) matter.
constexpr Fixed wrap_angle(Fixed a) { return a & 0x00FFFFFF; }

// Deep-space set pieces shared by the two space layers and the title screen.
#pragma once

#include <cstdint>

#include "canvas.h"
#include "raster.h"
#include "rng.h"

// Fills the canvas with near-black space and faint violet and blue gas clouds.
void paint_deep_space(Canvas &img, std::uint64_t seed, float strength);

// Sprinkles `count` stars of brightness lo..hi (0..255) over opaque pixels; the
// brightest few get small cross glints.
void paint_stars(Canvas &img, Rng &rng, int count, float lo, float hi);

// How a planet looks: surface colours, banding, an optional ring and its atmosphere.
struct PlanetLook {
    Col dark, light;    // surface colour in shade and in light
    Col band;           // colour of the bands or blotches
    float bands;        // band frequency (0 = blotchy rocky surface)
    Col air;            // atmosphere rim colour
    bool ring;          // a ring system around it
    std::uint64_t seed; // surface detail
};

// Draws a lit sphere (light from the top left) with a hard outer edge.
void paint_planet(Canvas &img, Vec2 centre, float radius, const PlanetLook &look);

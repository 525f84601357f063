// Background patterns of the wrapper designs, each filling a kPanelLength x kPanelAcross area.
#pragma once

#include <cairo.h>

#include "image.h"

namespace art {

enum class Pattern {
  Stripes, Pinstripes, Dots, Triangles, Waves, Chevrons, Bubbles, Rays, Cherries, Rings,
  Honeycomb, Flames, Checks, Zigzag, Leaves, Salt, Bands, Hazard, Stars, Snowflakes,
  SunWaves, Confetti, Starfield, NeonGrid, RetroCurves, GoldFoil,
};

// Paints the background gradient (light to dark) and the pattern in `ink` over it.
void PaintPattern(cairo_t* cr, Pattern pattern, const Rgba& light, const Rgba& dark, const Rgba& ink,
                  unsigned seed);

}  // namespace art

// Soft glows and shadows behind shapes drawn with Cairo.
#pragma once

#include <functional>

#include <cairo.h>

#include "image.h"

namespace art {

// Draws shape(cr) (which builds and fills its own paths) into a picture of w x h, turns it
// into a blurred silhouette of `colour` and returns that: a glow or soft shadow to lay
// under the shape.
Image Silhouette(int w, int h, const std::function<void(cairo_t*)>& shape, const Rgba& colour,
                 int blurRadius, double strength = 1.0);

}  // namespace art

// The brand's look, shared by its own wrapper and the 26 designs of the bar streams.
#pragma once

#include <cairo.h>

#include "image.h"
#include "lettering.h"

namespace art {

constexpr const char* kBrandName = "Drelvonisk";

struct BrandColours {
  Rgba red, deepRed, gold, cream, chocolate;
};
const BrandColours& Brand();

// The brand name lettering (heavy oblique sans), fitted into maxWidth x maxHeight.
Box DrawWordmark(cairo_t* cr, double cx, double cy, double maxWidth, double maxHeight,
                 const Rgba& fill, const Rgba& outline, const Rgba& shadow);

// Crimped seal at a wrapper's end: fine ridges across the area (x, y, w, h).
void DrawCrimp(cairo_t* cr, double x, double y, double w, double h, const Rgba& base);

// A bar cut open: chocolate shell, caramel and nougat layers, in the box (x, y, w, h).
void DrawBarPiece(cairo_t* cr, double x, double y, double w, double h);

}  // namespace art

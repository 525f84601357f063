// Display lettering: fitted text with an optional drop shadow, outline and gradient fill.
#pragma once

#include <string>

#include <cairo.h>

#include "image.h"
#include "text.h"

namespace art {

struct Lettering {
  Font font;
  Rgba fill{1, 1, 1, 1};
  Rgba fillBottom{-1, 0, 0, 0};  // r < 0: plain fill, else a top-to-bottom gradient
  Rgba outline{0, 0, 0, 0};      // alpha 0: no outline
  double outlineWidth = 0;
  Rgba shadow{0, 0, 0, 0};       // alpha 0: no shadow
  double shadowX = 0, shadowY = 0;
};

// Fits the text into maxWidth x maxHeight (shrinking, never growing the font) and draws it
// centred on (cx, cy). Returns the ink box it was placed in.
Box DrawLettering(cairo_t* cr, const Lettering& style, const std::string& text, double cx,
                  double cy, double maxWidth, double maxHeight);

// Plain filled text centred at (x, y) by anchor (ax, ay), no fitting.
void DrawText(cairo_t* cr, const Font& font, const Rgba& colour, const std::string& text, double x,
              double y, double ax = 0.5, double ay = 0.5);

}  // namespace art

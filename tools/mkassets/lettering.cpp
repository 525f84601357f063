/*
 * Fits text to a box, then paints it back to front as shadow, outline and fill, so that each layer
 * covers the one beneath. Each layer starts from an empty path, which keeps shapes left by earlier
 * drawing out of it.
 */
#include "lettering.h"

#include "canvas.h"

namespace art {

Box DrawLettering(cairo_t* cr, const Lettering& style, const std::string& text, double cx,
                  double cy, double maxWidth, double maxHeight) {
  // Leave room for the outline so the stroked letters still fit.
  const double margin = style.outline.a > 0 ? style.outlineWidth : 0;
  // An outline of 3 in a box of 184 x 44 leaves 178 x 38 for the letters.
  const Font font = Fit(style.font, text, maxWidth - 2 * margin, maxHeight - 2 * margin);
  const Box ink = MeasureInk(font, text);
  const Box placed{cx - ink.width / 2, cy - ink.height / 2, ink.width, ink.height};

  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (style.shadow.a > 0) {
    cairo_new_path(cr);
    TextPath(cr, font, text, cx + style.shadowX, cy + style.shadowY);
    SetColor(cr, style.shadow);
    // The shadow is widened like the letters, so its shape matches theirs.
    if (style.outline.a > 0) {
      cairo_set_line_width(cr, 2 * style.outlineWidth);
      cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
  }
  cairo_new_path(cr);
  TextPath(cr, font, text, cx, cy);
  if (style.outline.a > 0) {
    SetColor(cr, style.outline);
    // A stroke is centred on the path: half of the doubled width shows outside, and the fill
    // covers the rest.
    cairo_set_line_width(cr, 2 * style.outlineWidth);
    cairo_stroke_preserve(cr);
  }
  if (style.fillBottom.r >= 0) VerticalGradient(cr, placed.y, placed.y + placed.height, style.fill, style.fillBottom);
  else SetColor(cr, style.fill);
  cairo_fill(cr);
  cairo_restore(cr);
  return placed;
}

void DrawText(cairo_t* cr, const Font& font, const Rgba& colour, const std::string& text, double x,
              double y, double ax, double ay) {
  cairo_new_path(cr);
  TextPath(cr, font, text, x, y, ax, ay);
  SetColor(cr, colour);
  cairo_fill(cr);
}

}  // namespace art

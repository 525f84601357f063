/*
 * Draws a design in its own units and stretches it to fill a texture of given pixel size, either
 * upright or turned a quarter so that its length runs up the texture.
 */
#include "panel.h"

#include <cmath>

#include "canvas.h"

namespace art {

Image DrawPanel(int texW, int texH, double length, double across,
                const std::function<void(cairo_t*)>& design) {
  Canvas canvas(texW, texH);
  cairo_t* cr = canvas.cr();
  // Cairo applies the last transform first, so points are turned, moved, then scaled: x = 0 lands
  // on the bottom edge.
  cairo_scale(cr, texW / across, texH / length);
  cairo_translate(cr, 0, length);
  cairo_rotate(cr, -M_PI / 2);  // (x, y) -> (y, length - x)
  design(cr);
  return canvas.ToImage();
}

Image DrawStretched(int texW, int texH, double width, double height,
                    const std::function<void(cairo_t*)>& design) {
  Canvas canvas(texW, texH);
  cairo_scale(canvas.cr(), texW / width, texH / height);
  design(canvas.cr());
  return canvas.ToImage();
}

}  // namespace art

// The program's icon: a wrapped bar tilted over evening water in a rounded square, drawn
// as vectors at each size asked for, so the small sizes stay crisp. Below 48 pixels the
// wordmark would be a smudge and is left off.
#include <cmath>

#include "brand.h"
#include "canvas.h"
#include "pictures.h"

namespace art {

Image MakeIcon(int size) {
  Canvas canvas(size, size);
  cairo_t* cr = canvas.cr();
  const double s = size / 256.0;  // designed at 256 x 256
  cairo_scale(cr, s, s);

  // The tile: dusk sky over sea, with a little margin as the hicolor icons have.
  RoundedRect(cr, 8, 8, 240, 240, 44);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  VerticalGradient(cr, 8, 248, Hex(0x3A1450), Hex(0x0E1A40));
  cairo_fill(cr);
  cairo_rectangle(cr, 8, 150, 240, 98);
  VerticalGradient(cr, 150, 248, Hex(0x2A5A9A), Hex(0x0B2A55));
  cairo_fill(cr);
  // Ripple rings around where the bar floats.
  cairo_set_line_width(cr, 4);
  for (int i = 0; i < 4; ++i) {
    cairo_save(cr);
    cairo_translate(cr, 128, 176);
    cairo_scale(cr, 1.0, 0.28);
    cairo_arc(cr, 0, 0, 70 + i * 28, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0.75, 0.88, 1.0, 0.35 - i * 0.07);
    cairo_stroke(cr);
  }
  cairo_restore(cr);

  // The bar.
  const BrandColours& c = Brand();
  cairo_save(cr);
  cairo_translate(cr, 128, 140);
  cairo_rotate(cr, -0.35);
  const double w = 190, h = 70;
  RoundedRect(cr, -w / 2, -h / 2, w, h, 10);
  VerticalGradient(cr, -h / 2, h / 2, Lighter(c.red, 0.25), Darker(c.red, 0.35));
  cairo_fill(cr);
  for (double side : {-1.0, 1.0}) {
    for (int i = 0; i < 4; ++i) cairo_rectangle(cr, side * (w / 2 - 6 - i * 5) - 1.5, -h / 2 + 2, 3, h - 4);
    SetColor(cr, Darker(c.red, 0.5));
    cairo_fill(cr);
  }
  cairo_rectangle(cr, -w / 2 + 20, h * 0.14, w - 40, 11);
  SetColor(cr, c.gold);
  cairo_fill(cr);
  if (size >= 48) DrawWordmark(cr, 0, -h * 0.12, w - 50, h * 0.45, c.cream, c.deepRed, Rgba{0, 0, 0, 0});
  RoundedRect(cr, -w / 2 + 6, -h / 2 + 5, w - 12, h * 0.25, 6);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
  cairo_fill(cr);
  cairo_restore(cr);
  return canvas.ToImage();
}

}  // namespace art

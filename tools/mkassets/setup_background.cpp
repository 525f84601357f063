// The setup dialog's background: a light strip at the top for the dark "Party Version"
// label, a dark field below for the white labels and the controls, and a wrapped bar
// floating on water in the free corner at the bottom right.
#include <cmath>

#include "brand.h"
#include "canvas.h"
#include "effects.h"
#include "lettering.h"
#include "noise.h"
#include "pictures.h"

namespace art {

namespace {

constexpr int W = 398, H = 197;
constexpr double kStrip = 36;

void Bar(cairo_t* cr) {
  const BrandColours& c = Brand();
  cairo_save(cr);
  cairo_translate(cr, 320, 156);
  cairo_rotate(cr, -0.18);
  const double w = 128, h = 44;
  // The wrapper body with crimped ends.
  RoundedRect(cr, -w / 2, -h / 2, w, h, 6);
  VerticalGradient(cr, -h / 2, h / 2, Lighter(c.red, 0.25), Darker(c.red, 0.35));
  cairo_fill(cr);
  for (double side : {-1.0, 1.0}) {
    for (int i = 0; i < 5; ++i) {
      const double x = side * (w / 2 - 3 - i * 2.2);
      cairo_rectangle(cr, x - 0.6, -h / 2 + 1, 1.2, h - 2);
    }
    SetColor(cr, Darker(c.red, 0.5));
    cairo_fill(cr);
  }
  cairo_rectangle(cr, -w / 2 + 14, h * 0.12, w - 28, 7);
  SetColor(cr, c.gold);
  cairo_fill(cr);
  DrawWordmark(cr, 0, -h * 0.12, w - 34, h * 0.45, c.cream, c.deepRed, Rgba{0, 0, 0, 0});
  // A sheen across the top.
  RoundedRect(cr, -w / 2 + 4, -h / 2 + 3, w - 8, h * 0.25, 4);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

Image MakeSetupBackground() {
  // The dark field: deep blue to violet with soft noise, so the white labels stand out.
  Image field = Procedural(W, H, [](double x, double y) {
    const double n = Fractal(x / 60, y / 60, 51, 4);
    Rgba c = Blend(Hex(0x0E1A40), Hex(0x3A1450), x / W * 0.8 + y / H * 0.2);
    c = Lighter(c, 0.06 + 0.06 * n);
    // Water in the bottom right: ripple rings around the bar.
    const double dx = x - 320, dy = (y - 168) * 3.2;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double ring = 0.5 + 0.5 * std::sin(d / 6.0);
    const double water = Smoothstep(150, 60, d) * Smoothstep(120, 150, y);
    return Blend(c, Lighter(Hex(0x2A5A9A), 0.15 * ring), water * 0.8);
  });
  Canvas canvas(W, H);
  cairo_t* cr = canvas.cr();
  canvas.DrawImage(field, 0, 0);

  // The light strip and its edge.
  cairo_rectangle(cr, 0, 0, W, kStrip);
  VerticalGradient(cr, 0, kStrip, Hex(0xFFFFFF), Hex(0xC8DCF4));
  cairo_fill(cr);
  cairo_rectangle(cr, 0, kStrip, W, 3);
  HorizontalGradient(cr, 0, W, Hex(0xB3122E), Hex(0xF6C445));
  cairo_fill(cr);

  // The title at the strip's right end, and who made it.
  Lettering title;
  title.font.size = 40;
  title.font.italic = true;
  title.fill = Hex(0x1A3A8A);
  title.fillBottom = Hex(0x0A1A4A);
  DrawLettering(cr, title, "Quorvendalix", 300, kStrip / 2, 180, 26);
  Font by;
  by.size = 11;
  by.italic = true;
  by.bold = false;
  DrawText(cr, by, Hex(0xC8D4F0), "a Lumbrix production for Grendola 2009", 10, H - 10, 0, 1);

  canvas.DrawImage(Silhouette(W, H, Bar, Rgba{0, 0, 0, 0.7}, 4), 3, 6);
  Bar(cr);
  return canvas.ToImage();
}

}  // namespace art

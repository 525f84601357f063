/*
 * Wraps an in-memory Cairo surface and supplies the colour arithmetic, shapes and gradients that
 * the pictures are drawn with. The shape helpers only add to the current path and the colour and
 * gradient helpers only set the source, so nothing appears until the caller fills, strokes or
 * paints. Colours are plain values with components from 0 to 1.
 */
#include "canvas.h"

#include <cmath>
#include <stdexcept>

namespace art {

// Cairo reports failure through an error object, not a null pointer, and a context made on a
// failed surface carries its error. One check therefore covers both calls.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo: no surface");
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

Image Canvas::ToImage() const { return ImageFromSurface(surface_); }

void Canvas::DrawImage(const Image& image, double x, double y, double opacity) {
  // The temporary surface is released only after the restore has dropped it as the source.
  cairo_surface_t* source = SurfaceFromImage(image);
  cairo_save(cr_);
  cairo_set_source_surface(cr_, source, x, y);
  cairo_paint_with_alpha(cr_, opacity);
  cairo_restore(cr_);
  cairo_surface_destroy(source);
}

Rgba Hex(uint32_t rgb, double alpha) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// t isn't clamped: 0 gives a, 1 gives b, and values outside that range extrapolate.
Rgba Blend(const Rgba& a, const Rgba& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Rgba Lighter(const Rgba& c, double amount) {
  // White takes over the alpha of c, so blending changes the colour but not the opacity.
  Rgba white{1, 1, 1, c.a};
  return Blend(c, white, amount);
}

Rgba Darker(const Rgba& c, double amount) {
  Rgba black{0, 0, 0, c.a};
  return Blend(c, black, amount);
}

double Luminance(const Rgba& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

// Needs at least one candidate. On a tie the earlier one wins.
Rgba MostContrasting(const Rgba& background, std::initializer_list<Rgba> candidates) {
  Rgba best = *candidates.begin();
  double bestGap = -1;
  for (const Rgba& c : candidates) {
    const double gap = std::fabs(Luminance(c) - Luminance(background));
    if (gap > bestGap) {
      bestGap = gap;
      best = c;
    }
  }
  return best;
}

void SetColor(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side, so opposite corners can't overlap: a box 26 high
  // gets at most 13.
  r = std::fmin(r, std::fmin(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    const double r = (i % 2 == 0) ? outer : inner;
    // Starts straight up, since y grows downwards, and alternates outer and inner corners every pi
    // / points.
    const double a = turn - M_PI / 2 + i * M_PI / points;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void VerticalGradient(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  // The context holds its own reference, so the gradient stays usable.
  cairo_pattern_destroy(p);
}

void HorizontalGradient(cairo_t* cr, double x0, double x1, const Rgba& left, const Rgba& right) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, left.r, left.g, left.b, left.a);
  cairo_pattern_add_color_stop_rgba(p, 1, right.r, right.g, right.b, right.a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void RadialGradient(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1, const Rgba& inner,
                    const Rgba& outer) {
  cairo_pattern_t* p = cairo_pattern_create_radial(x0, y0, r0, x1, y1, r1);
  cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
  cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

}  // namespace art

// A Cairo drawing surface with the handful of path and paint helpers the pictures share.
#pragma once

#include <cstdint>
#include <initializer_list>

#include <cairo.h>

#include "image.h"

namespace art {

class Canvas {
 public:
  Canvas(int width, int height);  // fully transparent
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

  Image ToImage() const;
  void DrawImage(const Image& image, double x, double y, double opacity = 1.0);

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

Rgba Hex(uint32_t rgb, double alpha = 1.0);
Rgba Lighter(const Rgba& c, double amount);  // towards white
Rgba Darker(const Rgba& c, double amount);   // towards black
Rgba Blend(const Rgba& a, const Rgba& b, double t);
double Luminance(const Rgba& c);
// The candidate that stands out most against the background (largest luminance gap).
Rgba MostContrasting(const Rgba& background, std::initializer_list<Rgba> candidates);

void SetColor(cairo_t* cr, const Rgba& c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
          double turn = 0);
// A vertical linear gradient source from top colour to bottom colour over [y0, y1].
void VerticalGradient(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom);
void HorizontalGradient(cairo_t* cr, double x0, double x1, const Rgba& left, const Rgba& right);
// A radial gradient source from the inner circle's colour to the outer circle's.
void RadialGradient(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1, const Rgba& inner,
                    const Rgba& outer);

}  // namespace art

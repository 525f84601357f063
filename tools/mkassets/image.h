// A picture in memory: 8-bit RGBA rows, straight (not premultiplied) alpha, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <cairo.h>

namespace art {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes: R, G, B, A

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}

  uint8_t* At(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const uint8_t* At(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
  void Set(int x, int y, const Rgba& c);
  bool Opaque() const;
};

// Cairo keeps premultiplied native-endian ARGB words; these convert both ways.
Image ImageFromSurface(cairo_surface_t* surface);
cairo_surface_t* SurfaceFromImage(const Image& image);  // caller destroys

// Fills every pixel from fn(x + 0.5, y + 0.5) -> Rgba (components 0..1, clamped).
template <typename Fn>
Image Procedural(int w, int h, Fn fn) {
  Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.Set(x, y, fn(x + 0.5, y + 0.5));
  return image;
}

// Three box passes per axis (close to a Gaussian of the given radius), on premultiplied
// values so that colour does not bleed from transparent pixels.
void Blur(Image& image, int radius);

// Draws src over dst at (x, y) with a uniform opacity (both straight alpha).
void Composite(Image& dst, const Image& src, int x, int y, double opacity = 1.0);

}  // namespace art

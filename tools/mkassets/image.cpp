/*
 * Converts pictures between straight-alpha bytes and cairo's premultiplied words, and blurs and
 * layers them in place. Wherever pixels are mixed, colour is first weighted by alpha and
 * afterwards divided by the resulting alpha, with a guard for alpha near zero. Results worked out
 * in floating point return to bytes through one clamping, rounding helper.
 */
#include "image.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Clamping comes first because the cast would wrap values outside 0 to 255; 0.5 becomes 127.5 and
// rounds to 128.
uint8_t ToByte(double v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// One running-sum box pass over n values spaced by stride, in place.
void BoxPass(float* data, int n, int stride, int radius, std::vector<float>& scratch) {
  scratch.resize(n);
  // The pass overwrites data while the sum still needs the old values behind it, so it reads from
  // a copy.
  for (int i = 0; i < n; ++i) scratch[i] = data[i * stride];
  const float scale = 1.0f / (2 * radius + 1);
  float sum = 0;
  // Edges repeat the border value, so a flat picture stays flat.
  auto sample = [&](int i) { return scratch[std::clamp(i, 0, n - 1)]; };
  // The window for index 0: with radius 2 it takes the border value three times, then values 1 and
  // 2.
  for (int i = -radius; i <= radius; ++i) sum += sample(i);
  for (int i = 0; i < n; ++i) {
    data[i * stride] = sum * scale;
    // Slides the window one step, so the cost per value does not grow with the radius.
    sum += sample(i + radius + 1) - sample(i - radius);
  }
}

}  // namespace

void Image::Set(int x, int y, const Rgba& c) {
  uint8_t* p = At(x, y);
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

bool Image::Opaque() const {
  // Starts at the first alpha byte; a picture without pixels counts as opaque.
  for (size_t i = 3; i < pixels.size(); i += 4)
    if (pixels[i] != 255) return false;
  return true;
}

Image ImageFromSurface(cairo_surface_t* surface) {
  // Pending drawing must reach memory before the pixels are read.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  Image image(w, h);
  for (int y = 0; y < h; ++y) {
    // Rows are found by the stride in bytes, which may be more than 4 * w.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t v = row[x];
      const unsigned a = v >> 24;
      uint8_t* p = image.At(x, y);
      p[3] = static_cast<uint8_t>(a);
      if (a == 0) {
        p[0] = p[1] = p[2] = 0;
        continue;
      }
      for (int c = 0; c < 3; ++c) {
        const unsigned premul = (v >> (16 - 8 * c)) & 0xFF;
        // Adding a / 2 rounds to nearest: premul 64 at alpha 128 gives 16384 / 128 = 128. The cap
        // keeps a colour above its alpha from wrapping.
        p[c] = static_cast<uint8_t>(std::min(255u, (premul * 255 + a / 2) / a));
      }
    }
  }
  return image;
}

cairo_surface_t* SurfaceFromImage(const Image& image) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
  cairo_surface_flush(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.At(x, y);
      const unsigned a = p[3];
      // The reverse step, also rounded: 128 at alpha 128 gives 16511 / 255 = 64.
      auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
    }
  }
  // Tells cairo that the pixels changed behind its back.
  cairo_surface_mark_dirty(surface);
  return surface;
}

void Blur(Image& image, int radius) {
  if (radius <= 0 || image.width == 0 || image.height == 0) return;
  const int w = image.width, h = image.height;
  std::vector<float> planes[4];
  for (auto& plane : planes) plane.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < planes[0].size(); ++i) {
    const float a = image.pixels[i * 4 + 3] / 255.0f;
    for (int c = 0; c < 3; ++c) planes[c][i] = image.pixels[i * 4 + c] / 255.0f * a;
    planes[3][i] = a;
  }
  std::vector<float> scratch;
  for (auto& plane : planes) {
    for (int pass = 0; pass < 3; ++pass) {
      for (int y = 0; y < h; ++y) BoxPass(&plane[static_cast<size_t>(y) * w], w, 1, radius, scratch);
      // A column's values lie w apart in the plane, hence the stride.
      for (int x = 0; x < w; ++x) BoxPass(&plane[x], h, w, radius, scratch);
    }
  }
  for (size_t i = 0; i < planes[0].size(); ++i) {
    const float a = planes[3][i];
    for (int c = 0; c < 3; ++c)
      image.pixels[i * 4 + c] = a > 1e-6f ? ToByte(planes[c][i] / a) : 0;
    image.pixels[i * 4 + 3] = ToByte(a);
  }
}

void Composite(Image& dst, const Image& src, int ox, int oy, double opacity) {
  for (int y = 0; y < src.height; ++y) {
    // Parts of src that fall outside dst are skipped, so the offsets may be negative.
    const int dy = y + oy;
    if (dy < 0 || dy >= dst.height) continue;
    for (int x = 0; x < src.width; ++x) {
      const int dx = x + ox;
      if (dx < 0 || dx >= dst.width) continue;
      const uint8_t* s = src.At(x, y);
      uint8_t* d = dst.At(dx, dy);
      const double sa = s[3] / 255.0 * opacity;
      const double da = d[3] / 255.0;
      // White at half opacity over opaque black: sa = 0.5 and da = 1 give oa = 1 and a colour of
      // 0.5, stored as 128.
      const double oa = sa + da * (1 - sa);
      if (oa <= 0) continue;
      for (int c = 0; c < 3; ++c)
        d[c] = ToByte((s[c] / 255.0 * sa + d[c] / 255.0 * da * (1 - sa)) / oa);
      d[3] = ToByte(oa);
    }
  }
}

}  // namespace art

#include "effects.h"

#include <algorithm>

#include "canvas.h"

namespace art {

Image Silhouette(int w, int h, const std::function<void(cairo_t*)>& shape, const Rgba& colour,
                 int blurRadius, double strength) {
  Canvas canvas(w, h);
  shape(canvas.cr());
  Image image = canvas.ToImage();
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i + 0] = static_cast<uint8_t>(colour.r * 255 + 0.5);
    image.pixels[i + 1] = static_cast<uint8_t>(colour.g * 255 + 0.5);
    image.pixels[i + 2] = static_cast<uint8_t>(colour.b * 255 + 0.5);
  }
  Blur(image, blurRadius);
  // The far tail of the blur is cut off, so that the background stays fully transparent.
  for (size_t i = 3; i < image.pixels.size(); i += 4) {
    const double a = image.pixels[i] * strength * colour.a;
    image.pixels[i] = a < 3.0 ? 0 : static_cast<uint8_t>(std::min(255.0, a));
  }
  return image;
}

}  // namespace art

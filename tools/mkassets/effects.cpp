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
  for (size_t i = 3; i < image.pixels.size(); i += 4)
    image.pixels[i] = static_cast<uint8_t>(std::min(255.0, image.pixels[i] * strength * colour.a));
  return image;
}

}  // namespace art

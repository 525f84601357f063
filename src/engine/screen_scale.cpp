/*
 * Works out how large the 800 x 600 layout is drawn on a given screen and which stored picture
 * sizes suit that scale.
 */
#include "engine/screen_scale.h"

#include <algorithm>
#include <cmath>
#include <iterator>

float ScreenScale(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return 1.0f;
  return std::min(static_cast<float>(width) / 800.0f, static_cast<float>(height) / 600.0f);
}

int32_t ScaledPixels(int32_t length, int32_t width, int32_t height) {
  // lround takes halves away from zero; a length of 10 at 1024 x 768 is 12.8 and becomes 13.
  return static_cast<int32_t>(std::lround(static_cast<float>(length) * ScreenScale(width, height)));
}

std::string PictureVariantName(const std::string& name, int density) {
  return density == 1 ? name : name + "@" + std::to_string(density) + "x";
}

std::vector<int> PictureDensities(float scale) {
  static constexpr int kStored[] = {1, 2, 4, 5};
  std::vector<int> order;
  for (int density : kStored)
    if (static_cast<float>(density) >= scale) order.push_back(density);
  // Walking backwards puts the largest of the too small copies first: a scale of 2.5 gives 4, 5,
  // 2, 1.
  for (auto it = std::rbegin(kStored); it != std::rend(kStored); ++it)
    if (static_cast<float>(*it) < scale) order.push_back(*it);
  return order;
}

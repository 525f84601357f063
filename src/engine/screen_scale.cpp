#include "engine/screen_scale.h"

#include <algorithm>
#include <cmath>

float ScreenScale(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return 1.0f;
  return std::min(static_cast<float>(width) / 800.0f, static_cast<float>(height) / 600.0f);
}

int32_t ScaledPixels(int32_t length, int32_t width, int32_t height) {
  return static_cast<int32_t>(std::lround(static_cast<float>(length) * ScreenScale(width, height)));
}

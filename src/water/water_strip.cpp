#include "water/water_strip.h"

namespace {
uint16_t Index(int32_t row, int32_t column) {
  const int32_t i = row * WATER_GRID + column;
  return static_cast<uint16_t>(i < WATER_VERTEX_COUNT ? i : 0);
}
}  // namespace

void FillSpiralStrip(uint16_t* out) {
  uint16_t* w = out;
  auto pair = [&w](uint16_t a, uint16_t b) {
    *w++ = a;
    *w++ = b;
  };
  for (int32_t k = 0; k < WATER_GRID / 2; ++k) {
    const int32_t n = WATER_GRID - 2 * k;  // width of this ring
    const int32_t last = k + n - 1;
    for (int32_t c = k; c <= last; ++c) pair(Index(k, c), Index(k + 1, c));                // along the top row
    for (int32_t r = k + 1; r <= last; ++r) pair(Index(r, last), Index(r, last - 1));      // down the right column
    for (int32_t c = last - 1; c >= k; --c) pair(Index(last, c), Index(last - 1, c));      // back along the bottom
    for (int32_t r = last - 1; r >= k + 1; --r) pair(Index(r, k), Index(r, k + 1));        // up the left column
  }
}

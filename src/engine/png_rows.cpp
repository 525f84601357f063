#include "engine/png_rows.h"

#include <cstdlib>

namespace {

int Paeth(int left, int up, int upLeft) {
  const int p = left + up - upLeft;
  const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
  if (pa <= pb && pa <= pc) return left;
  return pb <= pc ? up : upLeft;
}

// Byte i of the row filtered with filter (0 none, 1 left, 2 up, 3 average, 4 Paeth).
uint8_t Filtered(int filter, const uint8_t* row, const uint8_t* above, size_t i, size_t bpp) {
  const int left = i >= bpp ? row[i - bpp] : 0;
  const int up = above != nullptr ? above[i] : 0;
  const int upLeft = above != nullptr && i >= bpp ? above[i - bpp] : 0;
  int predicted = 0;
  switch (filter) {
    case 1: predicted = left; break;
    case 2: predicted = up; break;
    case 3: predicted = (left + up) / 2; break;
    case 4: predicted = Paeth(left, up, upLeft); break;
    default: break;
  }
  return static_cast<uint8_t>(row[i] - predicted);
}

}  // namespace

void AppendFilteredPngRow(const uint8_t* row, const uint8_t* above, size_t length, int bpp,
                          std::vector<uint8_t>& out) {
  const auto pixel = static_cast<size_t>(bpp);
  int best = 0;
  long bestCost = -1;
  for (int filter = 0; filter < 5; ++filter) {
    long cost = 0;
    for (size_t i = 0; i < length; ++i) cost += std::abs(static_cast<int8_t>(Filtered(filter, row, above, i, pixel)));
    if (bestCost < 0 || cost < bestCost) {
      bestCost = cost;
      best = filter;
    }
  }
  out.push_back(static_cast<uint8_t>(best));
  for (size_t i = 0; i < length; ++i) out.push_back(Filtered(best, row, above, i, pixel));
}

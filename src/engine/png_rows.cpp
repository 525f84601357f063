#include "engine/png_rows.h"

#include <cstdlib>

namespace {

int Paeth(int left, int up, int upLeft) {
  const int p = left + up - upLeft;
  const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
  if (pa <= pb && pa <= pc) return left;
  return pb <= pc ? up : upLeft;
}

// The row filtered with Filter (0 none, 1 left, 2 up, 3 average, 4 Paeth) into `to`; returns
// the sum of the filtered bytes read as signed, in size. One loop per filter, so the compiler
// sees a plain loop instead of a choice per byte (saving a frame spent a fifth of its time here).
template <int Filter>
long FilterRow(const uint8_t* row, const uint8_t* above, size_t length, size_t bpp, uint8_t* to) {
  long cost = 0;
  for (size_t i = 0; i < length; ++i) {
    const int left = i >= bpp ? row[i - bpp] : 0;
    const int up = above[i];
    const int upLeft = i >= bpp ? above[i - bpp] : 0;
    int predicted = 0;
    if constexpr (Filter == 1) predicted = left;
    if constexpr (Filter == 2) predicted = up;
    if constexpr (Filter == 3) predicted = (left + up) / 2;
    if constexpr (Filter == 4) predicted = Paeth(left, up, upLeft);
    const auto filtered = static_cast<uint8_t>(row[i] - predicted);
    to[i] = filtered;
    cost += std::abs(static_cast<int8_t>(filtered));
  }
  return cost;
}

}  // namespace

void AppendFilteredPngRow(const uint8_t* row, const uint8_t* above, size_t length, int bpp,
                          std::vector<uint8_t>& out) {
  const auto pixel = static_cast<size_t>(bpp);
  // The first row has none above it: the filters read zeros there.
  std::vector<uint8_t> zeros;
  if (above == nullptr) {
    zeros.assign(length, 0);
    above = zeros.data();
  }
  // Each filter's bytes, then the one whose bytes sum smallest (the first of equals).
  std::vector<uint8_t> candidates(5 * length);
  const long costs[5] = {FilterRow<0>(row, above, length, pixel, candidates.data()),
                         FilterRow<1>(row, above, length, pixel, candidates.data() + length),
                         FilterRow<2>(row, above, length, pixel, candidates.data() + 2 * length),
                         FilterRow<3>(row, above, length, pixel, candidates.data() + 3 * length),
                         FilterRow<4>(row, above, length, pixel, candidates.data() + 4 * length)};
  int best = 0;
  for (int filter = 1; filter < 5; ++filter)
    if (costs[filter] < costs[best]) best = filter;
  out.push_back(static_cast<uint8_t>(best));
  const uint8_t* chosen = candidates.data() + static_cast<size_t>(best) * length;
  out.insert(out.end(), chosen, chosen + length);
}

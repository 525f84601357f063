/*
 * Adds up each factor x factor block in integer sums per channel, one output row at a time, then
 * divides with rounding. Input rows are read in memory order, and the sums are reused for each
 * output row, so only width * 4 extra counters are needed.
 */
#include "capture/box_filter.h"

#include <stdexcept>
#include <string>

#include "capture/frame_memory.h"

void BoxFilterDown(const std::vector<uint8_t>& big, int width, int height, int factor, std::vector<uint8_t>& out) {
  if (factor < 1 || width < 1 || height < 1) throw std::invalid_argument("BoxFilterDown: bad size or factor");
  const size_t bigWidth = static_cast<size_t>(width) * static_cast<size_t>(factor);
  const size_t bigHeight = static_cast<size_t>(height) * static_cast<size_t>(factor);
  if (big.size() != bigWidth * bigHeight * 4) throw std::invalid_argument("BoxFilterDown: picture of the wrong size");
  // A buffer that already has the right size is reused. It is sized before big is read, so for
  // factors above 1 out must not be big itself.
  if (out.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    SizeFrameBuffer(out, static_cast<size_t>(width) * static_cast<size_t>(height) * 4,
                    "a " + std::to_string(width) + "x" + std::to_string(height) + " frame shrunk from the rendered one");
  if (factor == 1) {
    out = big;
    return;
  }
  const uint32_t count = static_cast<uint32_t>(factor * factor);
  const uint32_t half = count / 2;  // rounds halves up
  std::vector<uint32_t> sums(static_cast<size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    sums.assign(sums.size(), 0);
    for (int dy = 0; dy < factor; ++dy) {
      const uint8_t* row = big.data() + (static_cast<size_t>(y) * factor + dy) * bigWidth * 4;
      for (int x = 0; x < width; ++x) {
        uint32_t* sum = sums.data() + static_cast<size_t>(x) * 4;
        const uint8_t* block = row + static_cast<size_t>(x) * factor * 4;
        for (int dx = 0; dx < factor; ++dx, block += 4) {
          sum[0] += block[0];
          sum[1] += block[1];
          sum[2] += block[2];
          sum[3] += block[3];
        }
      }
    }
    uint8_t* to = out.data() + static_cast<size_t>(y) * width * 4;
    // With factor 2, count is 4 and half 2: a sum of 2 becomes (2 + 2) / 4 = 1, a sum of 1 becomes
    // 0.
    for (size_t i = 0; i < sums.size(); ++i) to[i] = static_cast<uint8_t>((sums[i] + half) / count);
  }
}

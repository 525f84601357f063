#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "capture/box_filter.h"

namespace {

// One output pixel from one factor x factor block whose pixels are given channel by
// channel: the rounded mean of each channel, halves up, the channels kept apart.
TEST(BoxFilter, EachChannelIsTheRoundedMeanOfItsBlock) {
  struct Case {
    const char* name;
    int factor;
    std::vector<uint8_t> block;  // B,G,R,A of factor * factor pixels, rows top first
    std::vector<uint8_t> expected;
  };
  const Case cases[] = {
      {"one is a copy", 1, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"quarter rounds down", 2, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}},
      {"half rounds up", 2, {1, 0, 0, 255, 1, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}, {1, 0, 0, 255}},
      {"channels stay apart", 2,
       {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255}, {64, 64, 64, 64}},
      {"no overflow", 4, std::vector<uint8_t>(4 * 16, 255), {255, 255, 255, 255}},
      {"three by three", 3, {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    BoxFilterDown(c.block, 1, 1, c.factor, out);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

// Blocks come from the right places: a 2x2 picture from a 4x4 one, each block holding its
// own grey, so a block taken from a neighbour or a wrong row shows at once.
TEST(BoxFilter, BlocksTileThePictureRowByRow) {
  const int factor = 2, width = 3, height = 2;
  std::vector<uint8_t> big(static_cast<size_t>(width * factor) * height * factor * 4);
  for (int y = 0; y < height * factor; ++y)
    for (int x = 0; x < width * factor; ++x) {
      const uint8_t grey = static_cast<uint8_t>(10 * ((y / factor) * width + x / factor) + 10);
      uint8_t* p = big.data() + (static_cast<size_t>(y) * width * factor + x) * 4;
      p[0] = p[1] = p[2] = grey;
      p[3] = static_cast<uint8_t>(grey + x % 2);  // the block's two columns differ: mean rounds up
    }
  std::vector<uint8_t> out;
  BoxFilterDown(big, width, height, factor, out);
  ASSERT_EQ(out.size(), static_cast<size_t>(width * height * 4));
  for (int i = 0; i < width * height; ++i) {
    const uint8_t grey = static_cast<uint8_t>(10 * i + 10);
    EXPECT_EQ(out[4 * i], grey) << "pixel " << i;
    EXPECT_EQ(out[4 * i + 2], grey) << "pixel " << i;
    EXPECT_EQ(out[4 * i + 3], grey + 1) << "pixel " << i;
  }
}

TEST(BoxFilter, AWrongInputSizeIsRefused) {
  std::vector<uint8_t> out;
  EXPECT_THROW(BoxFilterDown(std::vector<uint8_t>(4 * 4 * 4 - 1), 2, 2, 2, out), std::invalid_argument);
  EXPECT_THROW(BoxFilterDown(std::vector<uint8_t>(4 * 4 * 4), 2, 2, 3, out), std::invalid_argument);
  EXPECT_THROW(BoxFilterDown(std::vector<uint8_t>(4), 1, 1, 0, out), std::invalid_argument);
}

}  // namespace

/*
 * Checks the index list that draws the whole 64 by 64 grid as one triangle strip. The strip starts
 * along the first row and winds inwards to the centre. The tests look at its two ends, at the
 * bounds of what is written and at whether the triangles leave holes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "water/water_strip.h"

namespace {

std::vector<uint16_t> Strip() {
  // Eight spare entries keep the marker 0xFFFF, which is no vertex of the grid, so a write past
  // the end shows up.
  std::vector<uint16_t> s(WATER_INDEX_COUNT + 8, 0xFFFF);
  FillSpiralStrip(s.data());
  return s;
}

TEST(SpiralStrip, BeginsAndEndsAtTheKnownCells) {
  const std::vector<uint16_t> s = Strip();
  EXPECT_EQ(std::vector<uint16_t>(s.begin(), s.begin() + 6), (std::vector<uint16_t>{0, 64, 1, 65, 2, 66}));
  EXPECT_EQ(std::vector<uint16_t>(s.begin() + WATER_INDEX_COUNT - 6, s.begin() + WATER_INDEX_COUNT),
            (std::vector<uint16_t>{2016, 2080, 2080, 2079, 2079, 2015}));
}

TEST(SpiralStrip, WritesExactlyItsIndicesAllInsideTheGrid) {
  const std::vector<uint16_t> s = Strip();
  for (int i = 0; i < WATER_INDEX_COUNT; ++i) ASSERT_LT(s[i], 4096) << "index " << i;
  for (size_t i = WATER_INDEX_COUNT; i < s.size(); ++i) EXPECT_EQ(s[i], 0xFFFF) << "written past the end";
}

// Every square of the grid is filled by two triangles of the strip that share a diagonal,
// so the surface has no holes.
TEST(SpiralStrip, CoversEverySquareOfTheGrid) {
  const std::vector<uint16_t> s = Strip();
  std::set<std::array<int, 3>> triangles;
  for (int i = 0; i + 2 < WATER_INDEX_COUNT; ++i) {
    std::array<int, 3> t{s[i], s[i + 1], s[i + 2]};
    std::sort(t.begin(), t.end());
    // Once sorted, equal indices are neighbours; such triangles have no area and only steer the
    // strip around corners.
    if (t[0] != t[1] && t[1] != t[2]) triangles.insert(t);
  }
  auto has = [&](int a, int b, int c) {
    std::array<int, 3> t{a, b, c};
    std::sort(t.begin(), t.end());
    return triangles.count(t) > 0;
  };
  int holes = 0;
  for (int r = 0; r < 63; ++r) {
    for (int c = 0; c < 63; ++c) {
      const int tl = r * 64 + c, tr = tl + 1, bl = tl + 64, br = bl + 1;
      // Either diagonal may cut the square, but both triangles must use the same one, or part of
      // it stays open.
      const bool covered = (has(tl, tr, bl) && has(tr, bl, br)) || (has(tl, tr, br) && has(tl, bl, br));
      if (!covered) ++holes;
    }
  }
  EXPECT_EQ(holes, 0);
}

}  // namespace

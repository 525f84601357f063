// The noise functions: repeatable, bounded, and periodic when asked, which the tiling
// textures rely on.
#include <gtest/gtest.h>

#include <cmath>

#include "noise.h"

namespace {

// Samples the noise functions at fixed points and compares the results: one period apart, where
// they must agree, and without a period, where they must not. Further tests check the range, the
// order of the cellular distances, and that two Dice with one seed stay in step.
TEST(Noise, PeriodicNoiseRepeatsOnBothAxes) {
  for (int period : {3, 4, 7, 16}) {
    for (double x : {0.1, 1.37, 2.9}) {
      for (double y : {0.2, 0.77, 5.5}) {
        const double v = art::Noise(x, y, 9, period);
        EXPECT_NEAR(art::Noise(x + period, y, 9, period), v, 1e-9);
        EXPECT_NEAR(art::Noise(x, y - period, 9, period), v, 1e-9);
        const double f = art::Fractal(x, y, 9, 4, 0.5, period);
        EXPECT_NEAR(art::Fractal(x + period, y + period, 9, 4, 0.5, period), f, 1e-9);
        const art::Cells c = art::Cellular(x, y, 9, period), d = art::Cellular(x - period, y, 9, period);
        EXPECT_NEAR(c.f1, d.f1, 1e-9);
        EXPECT_NEAR(c.f2, d.f2, 1e-9);
        // Compared exactly, so the wrapped cell must count as the same cell, not just one equally
        // far away.
        EXPECT_EQ(c.id, d.id);
      }
    }
  }
}

TEST(Noise, WithoutPeriodItDoesNotRepeat) {
  int same = 0;
  for (int i = 0; i < 20; ++i)
    if (std::fabs(art::Noise(i * 0.31 + 0.1, 0.4, 9) - art::Noise(i * 0.31 + 4.1, 0.4, 9)) < 1e-6) ++same;
  // Each pair lies 4 apart, a whole number of lattice steps; up to two chance matches are allowed.
  EXPECT_LT(same, 3);
}

TEST(Noise, StaysInRangeAndIsZeroOnTheLattice) {
  double lo = 0, hi = 0;
  for (int j = 0; j < 200; ++j)
    for (int i = 0; i < 200; ++i) {
      const double v = art::Noise(i * 0.037, j * 0.041, 5);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  EXPECT_GE(lo, -1.0);
  EXPECT_LE(hi, 1.0);
  EXPECT_LT(lo, -0.3) << "the noise should use its range";
  EXPECT_GT(hi, 0.3);
  EXPECT_EQ(art::Noise(3, 4, 5), 0.0);
}

TEST(Noise, CellularDistancesAreOrdered) {
  for (int i = 0; i < 100; ++i) {
    const art::Cells c = art::Cellular(i * 0.173, i * 0.311, 2);
    EXPECT_LE(c.f1, c.f2);
    // The offset (dx, dy) must be as long as the nearer distance f1.
    EXPECT_NEAR(std::hypot(c.dx, c.dy), c.f1, 1e-9);
  }
}

TEST(Dice, SameSeedSameSequenceAndRangesHold) {
  art::Dice a(42), b(42), c(43);
  int differ = 0;
  for (int i = 0; i < 50; ++i) {
    const uint32_t va = a.Next();
    EXPECT_EQ(va, b.Next());
    if (va != c.Next()) ++differ;
  }
  // Different seeds may still agree by chance, so up to 4 equal draws in 50 pass.
  EXPECT_GT(differ, 45);
  for (int i = 0; i < 1000; ++i) {
    const double r = a.Range(2, 5);
    EXPECT_GE(r, 2);
    EXPECT_LT(r, 5);
    const int n = a.Int(7);
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 7);
  }
}

}  // namespace

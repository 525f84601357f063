// The limiter keeps every sample within the ceiling and leaves quiet material untouched.
#include <gtest/gtest.h>

#include <cmath>

#include "dsp.h"
#include "limiter.h"

namespace {

TEST(Limiter, HoldsLoudBurstsUnderTheCeiling) {
  compose::Noise noise(7);
  std::vector<float> left(44100), right(44100);
  for (std::size_t i = 0; i < left.size(); ++i) {
    const float burst = (i / 4410) % 2 ? 3.0f : 0.3f;  // alternating loud and quiet tenths of a second
    left[i] = burst * noise.Next();
    right[i] = burst * noise.Next();
  }
  left[20000] = -9.0f;  // a lone spike
  compose::Limit(left, right, 0.85f, 44100.0);
  EXPECT_LE(compose::Peak(left, right), 0.85f);
  EXPECT_NEAR(std::fabs(left[20000]), 0.85f, 1e-4f);
}

TEST(Limiter, LeavesSignalsUnderTheCeilingAlone) {
  compose::Noise noise(3);
  std::vector<float> left(10000), right(10000);
  for (std::size_t i = 0; i < left.size(); ++i) {
    left[i] = 0.8f * noise.Next();
    right[i] = 0.5f * noise.Next();
  }
  const auto originalLeft = left, originalRight = right;
  compose::Limit(left, right, 0.85f, 44100.0);
  EXPECT_EQ(left, originalLeft);
  EXPECT_EQ(right, originalRight);
}

TEST(Limiter, FallsSmoothlyBeforeAPeak) {
  std::vector<float> left(4410, 0.5f), right(4410, 0.5f);
  left[3000] = 1.7f;  // needs half the gain
  compose::Limit(left, right, 0.85f, 44100.0);
  // The gain starts to fall ahead of the peak instead of jumping at it.
  EXPECT_LT(right[2990], 0.5f);
  EXPECT_GT(right[2990], right[3000]);
  EXPECT_NEAR(right[3000], 0.25f, 1e-4f);
  EXPECT_FLOAT_EQ(right[2000], 0.5f);
}

}  // namespace

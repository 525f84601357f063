/*
 * Checks the lookup table that replaces per-vertex refraction and reflection formulas. An entry is
 * chosen by the cosine between view and normal and holds two factors for building the refracted
 * ray and a colour whose alpha is the reflection strength. The table is compared with sample
 * values and with Snell's law itself, and RefractIndex is checked for staying within entries -256
 * to 255.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "water/water_refraction.h"

namespace {

uint32_t Alpha(const TRefractEntry& e) { return e.Diffuse >> 24; }

TEST(RefractionTable, NormalWeightsAtSampleCosines) {
  const TRefractEntry* table = BuildRefractionTable();
  struct Case {
    int index;
    float weight;
  };
  // The weight is sqrt(1.333 * 1.333 - 1 + c * c) - c with c = index / 256. Entry 64 has c = 0.25,
  // which gives 0.916182 - 0.25 = 0.666182.
  for (const Case c : {Case{0, 0.881413f}, Case{64, 0.666182f}, Case{128, 0.513355f}, Case{192, 0.407320f},
                       Case{255, 0.333978f}}) {
    EXPECT_NEAR(table[c.index].NormalWeight, c.weight, 1e-6f) << "entry " << c.index;
  }
}

TEST(RefractionTable, RayScaleIsTheInverseIndexOfWater) {
  const TRefractEntry* table = BuildRefractionTable();
  // This is -1 / 1.333; the minus sign turns the view vector, which points out of the water, into
  // a ray going down.
  for (int i = 0; i <= 255; ++i) EXPECT_NEAR(table[i].RayScale, -0.750188f, 2e-6f) << "entry " << i;
}

TEST(RefractionTable, ReflectionAlphaFallsFromGrazingToSteepViews) {
  const TRefractEntry* table = BuildRefractionTable();
  EXPECT_EQ(Alpha(table[0]), 253u);
  EXPECT_EQ(Alpha(table[64]), 106u);
  EXPECT_EQ(Alpha(table[128]), 31u);
  EXPECT_EQ(Alpha(table[192]), 3u);
  EXPECT_EQ(Alpha(table[214]), 1u);
  for (int i = 215; i <= 255; ++i) EXPECT_EQ(table[i].Diffuse, 0u) << "entry " << i;
  for (int i = 0; i <= 255; ++i) EXPECT_EQ(table[i].Diffuse & 0x00FFFFFFu, 0u) << "only alpha is set, entry " << i;
}

TEST(RefractionTable, NegativeEntriesRepeatTheGrazingEntry) {
  const TRefractEntry* table = BuildRefractionTable();
  // Negative indices are valid because the returned pointer addresses entry 0, with 256 entries in
  // front of it.
  for (int i = -256; i < 0; ++i) {
    EXPECT_EQ(table[i].NormalWeight, table[0].NormalWeight) << i;
    EXPECT_EQ(table[i].RayScale, table[0].RayScale) << i;
    EXPECT_EQ(table[i].Diffuse, table[0].Diffuse) << i;
  }
}

// The refracted ray of an entry obeys Snell's law for the entry's own cosine.
TEST(RefractionTable, EntriesBendTheRayBySnellsLaw) {
  const TRefractEntry* table = BuildRefractionTable();
  for (int i = 1; i <= 255; i += 17) {
    const double cosA = i / 256.0, sinA = std::sqrt(1 - cosA * cosA);
    // View vector V = (sinA, cosA) against the normal (0, 1); the ray goes into the water.
    const double rx = (sinA)*table[i].RayScale;
    const double ry = (table[i].NormalWeight + cosA) * table[i].RayScale;
    const double length = std::hypot(rx, ry);
    EXPECT_NEAR(length, 1.0, 1e-5) << i;
    EXPECT_LT(ry, 0.0) << i;
    EXPECT_NEAR(std::fabs(rx) / length, sinA / 1.333, 1e-5) << i;
  }
}

TEST(RefractIndex, TruncatesAndStaysInsideTheTable) {
  struct Case {
    float cosine;
    int index;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The cosine is scaled by 255 and cut towards zero: 0.5 gives 127.5, so 127, and -0.003 gives 0.
  // Out-of-range values are clamped, 1.5 to 255 and -1.5 to -256, and NaN takes entry 0.
  for (const Case c : {Case{0.0f, 0}, Case{0.5f, 127}, Case{-0.5f, -127}, Case{1.0f, 255}, Case{-1.0f, -255},
                       Case{0.999f, 254}, Case{-0.003f, 0}, Case{1.5f, 255}, Case{-1.5f, -256}, Case{nan, 0},
                       Case{inf, 255}, Case{-inf, -256}}) {
    EXPECT_EQ(RefractIndex(c.cosine), c.index) << "cosine " << c.cosine;
  }
}

}  // namespace

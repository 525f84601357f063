// The loudness meter against levels that follow from how BS.1770 is defined: a full-scale
// 997 Hz sine in one channel reads -3.01 LUFS, in both channels 0 LUFS.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "loudness.h"

namespace {

constexpr double kRate = 44100.0;

std::vector<float> Sine(double hz, double amplitude, double seconds) {
  std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * i / kRate));
  }
  return out;
}

std::vector<float> Concat(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct LevelCase {
  const char* name;
  std::vector<float> left, right;
  double lufs;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class Loudness : public testing::TestWithParam<LevelCase> {};

TEST_P(Loudness, MatchesTheDefinedLevel) {
  const LevelCase& c = GetParam();
  EXPECT_NEAR(compose::IntegratedLoudness(c.left, c.right, kRate), c.lufs, 0.05);
}

const std::vector<float> kSilence(static_cast<std::size_t>(5 * kRate), 0.0f);

INSTANTIATE_TEST_SUITE_P(
    Levels, Loudness,
    testing::Values(
        LevelCase{"FullScaleBothSides", Sine(997, 1.0, 5), Sine(997, 1.0, 5), 0.0},
        LevelCase{"FullScaleOneSide", Sine(997, 1.0, 5), kSilence, -3.01},
        LevelCase{"Minus20", Sine(997, 0.1, 5), Sine(997, 0.1, 5), -20.0},
        // Silence falls under the absolute gate and does not pull the level down; only the
        // three blocks across the edge, partly tone, count a little lower (-20.13 in all).
        LevelCase{"HalfSilent", Concat(Sine(997, 0.1, 5), kSilence), Concat(Sine(997, 0.1, 5), kSilence), -20.13},
        // A long quiet stretch 30 dB down falls under the relative gate (ungated: about -22.9).
        LevelCase{"QuietStretchGated", Concat(Sine(997, 0.1, 5), Sine(997, 0.00316, 5)),
                  Concat(Sine(997, 0.1, 5), Sine(997, 0.00316, 5)), -20.13},
        // Stretches within 10 LU of each other all count: the mean power of -20 and -26.
        LevelCase{"BothStretchesCount", Concat(Sine(997, 0.1, 5), Sine(997, 0.05, 5)),
                  Concat(Sine(997, 0.1, 5), Sine(997, 0.05, 5)), -22.04}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoudnessWeighting, LiftsHighsAndCutsDeepLows) {
  const double mid = compose::IntegratedLoudness(Sine(997, 0.1, 3), Sine(997, 0.1, 3), kRate);
  const double high = compose::IntegratedLoudness(Sine(8000, 0.1, 3), Sine(8000, 0.1, 3), kRate);
  const double low = compose::IntegratedLoudness(Sine(20, 0.1, 3), Sine(20, 0.1, 3), kRate);
  EXPECT_NEAR(high - mid, 3.3, 0.5);  // the head's shelf, about +4 dB up high, +0.7 dB at 1 kHz
  EXPECT_LT(low - mid, -10.0);
}

TEST(LoudnessGates, SilenceAndTooShortSignalsHaveNoLevel) {
  EXPECT_EQ(compose::IntegratedLoudness(kSilence, kSilence, kRate), -HUGE_VAL);
  const auto blip = Sine(997, 0.5, 0.3);  // shorter than one 400 ms block
  EXPECT_EQ(compose::IntegratedLoudness(blip, blip, kRate), -HUGE_VAL);
}

}  // namespace

// The generated soundtrack as the demo will play it: format, length, level, and accents where
// the picture flashes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "arrangement.h"
#include "audio_fixtures.h"
#include "limiter.h"
#include "loudness.h"

namespace {

using audiotest::Frames;

// The music as decoded from the generated file, read once for all tests.
const Frames& Music() {
  static const Frames frames = [] {
    const char* env = std::getenv("QV_RUNTIME_DIR");
    const std::string dir = env != nullptr ? env : QV_TEST_RUNTIME_DIR;
    std::ifstream in(dir + "/Quorvendalix.ogg", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return audiotest::DecodeOgg(bytes);
  }();
  return frames;
}

class Soundtrack : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(Music().empty()) << "the music was not generated or does not decode"; }

  static double Seconds() { return static_cast<double>(Music().size() / 2) / 44100.0; }
  // Mean square of both sides between two beats; `edges` measures the sample-to-sample
  // differences instead, which weighs highs (claps, stabs) over the kick's lows.
  static double Power(double fromBeat, double toBeat, bool edges = false) {
    const Frames& m = Music();
    const auto from = static_cast<std::size_t>(compose::BeatTime(fromBeat) * 44100.0);
    const auto to = std::min(static_cast<std::size_t>(compose::BeatTime(toBeat) * 44100.0), m.size() / 2);
    double sum = 0;
    for (std::size_t i = 2 * from + 2; i < 2 * to; ++i) {
      const double x = edges ? m[i] - m[i - 2] : m[i];
      sum += x * x;
    }
    return sum / static_cast<double>(2 * (to - from));
  }
  static double Db(double power) { return 10.0 * std::log10(power); }
};

TEST_F(Soundtrack, RunsMoreThanTenSecondsPastTheDemosEnd) {
  EXPECT_GE(Seconds(), 106.0);
  EXPECT_LT(Seconds(), 120.0);
}

TEST_F(Soundtrack, NeverClipsAndSitsAtTheLoudnessTarget) {
  std::vector<float> left, right;
  for (std::size_t i = 0; i < Music().size(); i += 2) {
    left.push_back(Music()[i]);
    right.push_back(Music()[i + 1]);
  }
  EXPECT_LT(compose::Peak(left, right), 1.0f);
  EXPECT_NEAR(compose::IntegratedLoudness(left, right, 44100.0), -14.0, 0.5);
}

TEST_F(Soundtrack, HitsHarderOnTheFlashBeats) {
  // From beat 65 the picture flashes white on every second beat.
  double flash = 0, between = 0;
  for (int beat = 65; beat < 91; beat += 2) {
    flash += Power(beat, beat + 0.25, true);
    between += Power(beat + 1, beat + 1.25, true);
  }
  EXPECT_GT(Db(flash) - Db(between), 6.0);
}

TEST_F(Soundtrack, DropsInWhenTheBarStreamStarts) {
  EXPECT_GT(Db(Power(32, 40)) - Db(Power(8, 16)), 6.0);
}

TEST_F(Soundtrack, FadesOutWithThePicture) {
  const double full = Db(Power(200, 216));
  EXPECT_LT(Db(Power(234, 236.8)), full - 25.0);
  EXPECT_LT(Db(Power(240, 250)), full - 60.0);
}

}  // namespace

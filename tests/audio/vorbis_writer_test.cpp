// The encoder gives the same bytes for the same samples, and a decodable stream of the
// right length and content.
#include <gtest/gtest.h>

#include <cmath>

#include "audio_fixtures.h"
#include "vorbis_writer.h"

namespace {

TEST(VorbisWriter, SameSamplesGiveTheSameBytes) {
  const auto signal = audiotest::TestSignal(0.5);
  const auto first = compose::EncodeVorbis(signal, {44100, 0.5f, "x"});
  const auto second = compose::EncodeVorbis(signal, {44100, 0.5f, "x"});
  // Two failed encodes would both be empty and compare equal, so a failure has to be ruled out
  // before the comparison.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

TEST(VorbisWriter, DecodesBackToTheSameLengthAndCloseToTheInput) {
  const auto signal = audiotest::TestSignal(0.5);
  const auto decoded = audiotest::DecodeOgg(compose::EncodeVorbis(signal, {44100, 0.5f, "x"}));
  // The loop below indexes decoded by signal's positions, so a shorter result must end the test
  // here.
  ASSERT_EQ(decoded.size(), signal.size());
  double error = 0, power = 0;
  for (std::size_t i = 0; i < signal.size(); ++i) {
    error += (decoded[i] - signal[i]) * (decoded[i] - signal[i]);
    power += signal[i] * signal[i];
  }
  // A ratio of 25 dB means the summed squared error stays below about 1/316 of the signal's summed
  // squares.
  EXPECT_GT(10 * std::log10(power / error), 25.0) << "signal to coding noise in dB";
}

TEST(VorbisWriter, RefusesSettingsTheEncoderCannotMeet) {
  // A refusal shows as an empty result, here for a rate of zero and below for one far too high.
  EXPECT_TRUE(compose::EncodeVorbis(audiotest::TestSignal(0.1), {0, 0.5f, ""}).empty());
  EXPECT_TRUE(compose::EncodeVorbis(audiotest::TestSignal(0.1), {400000, 0.5f, ""}).empty());
}

}  // namespace

// Tracker modules read directly through libopenmpt (only in builds that play modules).
#include <gtest/gtest.h>

#include "audio_fixtures.h"
#include "platform/audio/module_source.h"
#include "platform/audio/vorbis_source.h"

namespace {

using audiotest::Frames;
using audiotest::ReadInPieces;

TEST(Module, IsNoVorbisStreamButOpensAsAModuleAndPlaysOnce) {
  const auto bytes = audiotest::TinyModule();
  EXPECT_EQ(qv::audio::OpenVorbisStream(bytes, true), nullptr);
  auto once = qv::audio::OpenModule(bytes, false);
  ASSERT_NE(once, nullptr);
  const Frames played = ReadInPieces(*once, 44100 * 20);
  // 64 rows at speed 6 and 125 BPM last 7.68 s; the module ends soon after (its last tick
  // and the ramp down).
  EXPECT_GE(played.size() / 2 / 44100.0, 7.68);
  EXPECT_LE(played.size() / 2 / 44100.0, 7.80);
  EXPECT_LT(audiotest::FirstSound(played), 441u);
  auto looping = qv::audio::OpenModule(bytes, true);
  ASSERT_NE(looping, nullptr);
  EXPECT_EQ(ReadInPieces(*looping, 44100 * 10).size(), 44100u * 20);
}

}  // namespace

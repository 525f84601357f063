// A build without tracker-module playback (the Windows build) opens a module as nothing, so
// the player reports it as a file it cannot play.
#include <gtest/gtest.h>

#include "audio_fixtures.h"
#include "platform/audio/module_source.h"
#include "platform/audio/vorbis_source.h"

namespace {

TEST(Module, IsNeitherAVorbisStreamNorAModuleWhenModulesAreLeftOut) {
  const auto bytes = audiotest::TinyModule();
  EXPECT_EQ(qv::audio::OpenVorbisStream(bytes, true), nullptr);
  EXPECT_EQ(qv::audio::OpenModule(bytes, false), nullptr);
  EXPECT_EQ(qv::audio::OpenModule(bytes, true), nullptr);
}

}  // namespace

// A build without tracker-module playback (the Windows build) treats a module as any other
// file it cannot play.
#include <gtest/gtest.h>

#include "audio_fixtures.h"
#include "engine/zel_bass_player.h"

namespace {

TEST(BassPlayer, ATrackerModuleIsAnUnsupportedMusicFileWhenModulesAreLeftOut) {
  const auto file = audiotest::ScratchDir() / "tiny.mod";
  audiotest::WriteBytes(file, audiotest::TinyModule());
  TzelBassPlayer player(nullptr);
  ASSERT_TRUE(player.Ok) << player.ErrorText;
  DWORD channel = 1234;
  EXPECT_FALSE(player.LoadMusic(channel, file.string()));
  EXPECT_EQ(channel, 1234u);
  EXPECT_EQ(player.ErrorText, "Not supported music file.");
  ASSERT_TRUE(player.Channels.has_value());
  EXPECT_TRUE(player.Channels->empty());
}

}  // namespace

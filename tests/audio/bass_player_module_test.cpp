// Tracker modules through the music player, against libopenmpt's own rendering of the same
// module (only in builds that play modules).
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>

#include "audio_fixtures.h"
#include "engine/zel_bass_player.h"

namespace {

using audiotest::Frames;

// Captures the player's output, renders the same bytes directly with libopenmpt, and compares the
// two from their first audible frames.
TEST(BassPlayer, PlaysATrackerModuleWhenTheFileIsNoStream) {
  const audiotest::DiskCapture capture("module");
  const auto module = audiotest::TinyModule();
  const auto file = audiotest::ScratchDir() / "tiny.mod";
  audiotest::WriteBytes(file, module);
  {
    TzelBassPlayer player(nullptr);
    ASSERT_TRUE(player.Ok) << player.ErrorText;
    DWORD channel = 0;
    ASSERT_TRUE(player.LoadMusic(channel, file.string())) << player.ErrorText;
    EXPECT_NE(channel, 0u);
    ASSERT_TRUE(player.Channels.has_value());
    EXPECT_EQ(*player.Channels, std::vector<DWORD>{channel});
    // The output may already have written silence, so the wait is for one more second counted from
    // here.
    const std::size_t before = capture.FramesWritten();
    EXPECT_TRUE(player.Play(channel, false));
    EXPECT_TRUE(capture.WaitForFrames(before + 44100));
  }
  // Read only after the block above has destroyed the player.
  const Frames all = capture.Read();
  const std::size_t start = audiotest::FirstSound(all);
  ASSERT_LT(start, all.size() / 2) << "the module stayed silent";

  // The same module rendered directly by libopenmpt gives the same samples.
  openmpt_module* direct = openmpt_module_create_from_memory2(module.data(), module.size(), nullptr, nullptr,
                                                              nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(direct, nullptr);
  const std::size_t frames = std::min<std::size_t>(all.size() / 2 - start, 8192);
  Frames expected(frames * 2);
  for (std::size_t done = 0; done < frames;) {
    const std::size_t got = openmpt_module_read_interleaved_float_stereo(
        direct, 44100, std::min<std::size_t>(1024, frames - done), expected.data() + 2 * done);
    // A read of 0 frames would leave `done` unchanged and the loop would never end.
    ASSERT_GT(got, 0u);
    done += got;
  }
  openmpt_module_destroy(direct);
  // The direct rendering can open with silent frames too, so both sides are lined up at their
  // first sound. With start 1000 and lead 3, expected sample 6 is compared with captured sample
  // 2000.
  const std::size_t lead = audiotest::FirstSound(expected);
  ASSERT_LT(lead, frames);
  std::size_t bad = 0;
  for (std::size_t i = 2 * lead; i < expected.size(); ++i) {
    if (std::abs(all[2 * start + i - 2 * lead] - expected[i]) > 1e-6f) ++bad;
  }
  EXPECT_EQ(bad, 0u);
}

}  // namespace

// The music player over SDL's disk driver: what it plays is written to a file and compared
// with what the decoders give for the same music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "audio_fixtures.h"
#include "engine/zel_bass_player.h"
#include "test_env.h"

namespace {

using audiotest::Frames;

constexpr double kClipSeconds = 0.2;

struct PlayedClip {
  Frames reference;  // decoded from the file the player was given
  Frames captured;   // what the output wrote, from the first sound on
};

// Plays a short Ogg through a fresh player until `repeats` lengths of it have been written.
PlayedClip PlayClip(const std::string& name, int volume, double repeats) {
  const audiotest::DiskCapture capture(name);
  const auto bytes = audiotest::EncodeOgg(audiotest::TestSignal(kClipSeconds));
  const auto file = audiotest::ScratchDir() / (name + ".ogg");
  audiotest::WriteBytes(file, bytes);
  PlayedClip clip{audiotest::DecodeOgg(bytes), {}};
  const std::size_t clipFrames = clip.reference.size() / 2;
  std::size_t played = 0;
  {
    TzelBassPlayer player(nullptr);
    EXPECT_TRUE(player.Ok) << player.ErrorText;
    DWORD channel = 0;
    EXPECT_TRUE(player.LoadMusic(channel, file.string()));
    player.SetVolume(volume);
    // The output writes silence from the moment it opens; count from the start of playback
    // so a slow load cannot eat into the frames waited for.
    const std::size_t before = capture.FramesWritten();
    EXPECT_TRUE(player.Play(channel, false));
    EXPECT_TRUE(capture.WaitForFrames(before + static_cast<std::size_t>(clipFrames * repeats) + 44100 / 2));
    played = capture.FramesWritten();
  }
  // A paused output goes on writing silence until it is closed: keep only what was written
  // while the music played.
  Frames all = capture.Read();
  all.resize(std::min(all.size(), 2 * played));
  const std::size_t start = audiotest::FirstSound(all);
  clip.captured.assign(all.begin() + static_cast<std::ptrdiff_t>(2 * start), all.end());
  return clip;
}

// Number of captured samples that differ from `scale` times the looped reference.
std::size_t Mismatches(const PlayedClip& clip, float scale, std::size_t* firstBad) {
  std::size_t bad = 0;
  *firstBad = 0;
  for (std::size_t i = 0; i < clip.captured.size(); ++i) {
    const float expected = clip.reference[i % clip.reference.size()] * scale;
    if (clip.captured[i] != expected && bad++ == 0) *firstBad = i / 2;
  }
  return bad;
}

TEST(BassPlayer, PlaysTheDecodedStreamSampleForSampleAndLoopsWithoutAGap) {
  const PlayedClip clip = PlayClip("loop", 100, 2.5);
  const std::size_t clipFrames = clip.reference.size() / 2;
  ASSERT_GT(clipFrames, 0u);
  ASSERT_GE(clip.captured.size() / 2, 2 * clipFrames + 100) << "the capture does not reach the second loop";
  std::size_t firstBad = 0;
  EXPECT_EQ(Mismatches(clip, 1.0f, &firstBad), 0u) << "first differing frame " << firstBad << " of a "
                                                    << clipFrames << "-frame clip";
}

struct VolumeCase {
  int volume;
  float gain;
};

void PrintTo(const VolumeCase& c, std::ostream* os) { *os << "volume " << c.volume; }

class BassPlayerVolume : public testing::TestWithParam<VolumeCase> {};

TEST_P(BassPlayerVolume, ScalesEveryOutputSample) {
  const VolumeCase c = GetParam();
  const PlayedClip clip = PlayClip("volume" + std::to_string(c.volume), c.volume, 1.5);
  if (c.gain == 0.0f) {
    EXPECT_TRUE(clip.captured.empty()) << "a muted player wrote sound";
    return;
  }
  ASSERT_GE(clip.captured.size(), clip.reference.size());
  std::size_t firstBad = 0;
  EXPECT_EQ(Mismatches(clip, c.gain, &firstBad), 0u) << "first differing frame " << firstBad;
}

INSTANTIATE_TEST_SUITE_P(Volumes, BassPlayerVolume,
                         testing::Values(VolumeCase{50, 0.5f}, VolumeCase{25, 0.25f}, VolumeCase{0, 0.0f},
                                         VolumeCase{101, 1.0f}),  // out of range: left as it was
                         [](const auto& info) { return "Volume" + std::to_string(info.param.volume); });

// ---- failures ---------------------------------------------------------------------------

enum class Device { None, Dummy };

constexpr const char* kInitError = "BASS player initialization error.";
constexpr const char* kNotSupported = "Not supported music file.";

struct FailureCase {
  const char* name;
  Device device;
  const char* fileContent;  // nullptr: no file at all
  const char* createError;  // empty when the output opens
  const char* loadError;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class BassPlayerFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(BassPlayerFailure, ReportsItAndLeavesTheChannelAlone) {
  const FailureCase c = GetParam();
  qvtest::SetEnv("SDL_AUDIODRIVER", c.device == Device::None ? "no-such-driver" : "dummy");
  const auto file = audiotest::ScratchDir() / (std::string(c.name) + ".ogg");
  std::filesystem::remove(file);
  if (c.fileContent != nullptr) {
    const std::string text = c.fileContent;
    if (text == "<ogg>") {
      audiotest::WriteBytes(file, audiotest::EncodeOgg(audiotest::TestSignal(0.05)));
    } else {
      audiotest::WriteBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
  }

  const bool created = std::string(c.createError).empty();
  TzelBassPlayer player(nullptr);
  EXPECT_EQ(player.Ok, created);
  EXPECT_EQ(player.ErrorText, c.createError);
  EXPECT_EQ(player.Channels.has_value(), created);
  DWORD channel = 1234;
  EXPECT_FALSE(player.LoadMusic(channel, file.string()));
  EXPECT_EQ(channel, 1234u);
  EXPECT_FALSE(player.Ok);
  EXPECT_EQ(player.ErrorText, c.loadError);
  if (created) {
    EXPECT_TRUE(player.Channels->empty());
  }
  EXPECT_FALSE(player.Play(channel, true));
  player.SetVolume(50);  // harmless without an output
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BassPlayerFailure,
    testing::Values(FailureCase{"NoDevice", Device::None, "<ogg>", kInitError, kNotSupported},
                    FailureCase{"NoDeviceNoFile", Device::None, nullptr, kInitError, "File not exists."},
                    FailureCase{"MissingFile", Device::Dummy, nullptr, "", "File not exists."},
                    FailureCase{"TextFile", Device::Dummy, "this is not music, just words\n", "", kNotSupported},
                    FailureCase{"EmptyFile", Device::Dummy, "", "", kNotSupported}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

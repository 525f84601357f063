#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "capture/ffmpeg_command.h"

namespace {

// The value after `flag`, or "" when the flag is missing.
std::string After(const std::vector<std::string>& args, const std::string& flag, size_t skip = 0) {
  auto it = std::find(args.begin(), args.end(), flag);
  for (; it != args.end() && skip > 0; --skip) it = std::find(it + 1, args.end(), flag);
  return it == args.end() || it + 1 == args.end() ? "" : *(it + 1);
}

CaptureOptions Video(const char* out, int width, int height, int fps) {
  CaptureOptions o;
  o.Out = out;
  o.Output = std::string(out).ends_with(".webm") ? CaptureOutput::Webm : CaptureOutput::Mp4;
  o.Width = width;
  o.Height = height;
  o.Fps = fps;
  return o;
}

TEST(FfmpegCommand, RawFramesOnStandardInputAndTheMusicAsSoundTrack) {
  const std::vector<std::string> args = FfmpegArguments(Video("out/demo.mp4", 1280, 720, 50), "Quorvendalix.ogg");
  ASSERT_FALSE(args.empty());
  EXPECT_EQ(args.front(), "ffmpeg");
  // The frame input: what the frame reader hands over, in that order and size.
  EXPECT_EQ(After(args, "-f"), "rawvideo");
  EXPECT_EQ(After(args, "-pix_fmt"), "bgra");
  EXPECT_EQ(After(args, "-video_size"), "1280x720");
  EXPECT_EQ(After(args, "-framerate"), "50");
  EXPECT_EQ(After(args, "-i"), "pipe:0");
  EXPECT_EQ(After(args, "-i", 1), "file:Quorvendalix.ogg");
  // Options before the first input belong to it; the sound must come after the frames.
  const auto firstInput = std::find(args.begin(), args.end(), "-i");
  EXPECT_LT(std::find(args.begin(), args.end(), "-video_size"), firstInput);
  EXPECT_EQ(After(args, "-map"), "0:v:0");
  EXPECT_EQ(After(args, "-map", 1), "1:a:0");
  // Sound padded and cut where the frames end.
  EXPECT_EQ(After(args, "-af"), "apad");
  EXPECT_NE(std::find(args.begin(), args.end(), "-shortest"), args.end());
  EXPECT_EQ(args.back(), "file:out/demo.mp4");
  // Overwrites without asking: a question on the terminal would stop the capture.
  EXPECT_NE(std::find(args.begin(), args.end(), "-y"), args.end());
}

TEST(FfmpegCommand, CodecsFollowTheContainer) {
  const std::vector<std::string> mp4 = FfmpegArguments(Video("a.mp4", 800, 600, 60), "m.ogg");
  EXPECT_EQ(After(mp4, "-c:v"), "libx264");
  EXPECT_EQ(After(mp4, "-c:a"), "aac");
  EXPECT_EQ(After(mp4, "-pix_fmt", 1), "yuv420p");  // playable everywhere
  const std::vector<std::string> webm = FfmpegArguments(Video("a.webm", 800, 600, 60), "m.ogg");
  EXPECT_EQ(After(webm, "-c:v"), "libvpx-vp9");
  EXPECT_EQ(After(webm, "-c:a"), "libopus");
  EXPECT_EQ(After(webm, "-pix_fmt", 1), "yuv420p");
}

TEST(FfmpegCommand, OutputIsReproducible) {
  for (const char* out : {"a.mp4", "a.webm"}) {
    const std::vector<std::string> args = FfmpegArguments(Video(out, 800, 600, 60), "m.ogg");
    EXPECT_EQ(After(args, "-fflags"), "+bitexact") << out;
    EXPECT_EQ(After(args, "-flags:v"), "+bitexact") << out;
    EXPECT_EQ(After(args, "-flags:a"), "+bitexact") << out;
    EXPECT_EQ(After(args, "-map_metadata"), "-1") << out;
    EXPECT_EQ(After(args, "-threads"), "2") << out;  // encoders may depend on the thread count
  }
}

TEST(FfmpegCommand, NamesThatLookLikeOptionsStayFileNames) {
  const std::vector<std::string> args = FfmpegArguments(Video("-y.mp4", 800, 600, 60), "-i.ogg");
  EXPECT_EQ(args.back(), "file:-y.mp4");
  EXPECT_EQ(After(args, "-i", 1), "file:-i.ogg");
}

}  // namespace

namespace {

// Upload quality spends more bits on picture and sound; the standard settings stay as they were.
TEST(FfmpegCommand, UploadQualitySettings) {
  struct Case {
    const char* out;
    CaptureQuality quality;
    const char* crf;
    const char* speedFlag;
    const char* speed;
    const char* soundRate;
  };
  const Case cases[] = {
      {"a.mp4", CaptureQuality::Standard, "18", "-preset", "medium", "192k"},
      {"a.mp4", CaptureQuality::Upload, "12", "-preset", "slow", "320k"},
      {"a.webm", CaptureQuality::Standard, "30", "-cpu-used", "4", "160k"},
      {"a.webm", CaptureQuality::Upload, "15", "-cpu-used", "2", "320k"},
  };
  for (const Case& c : cases) {
    CaptureOptions o = Video(c.out, 3840, 2160, 60);
    o.Quality = c.quality;
    const std::vector<std::string> args = FfmpegArguments(o, "m.ogg");
    const std::string name = std::string(c.out) + (c.quality == CaptureQuality::Upload ? " upload" : " standard");
    EXPECT_EQ(After(args, "-crf"), c.crf) << name;
    EXPECT_EQ(After(args, "-video_size"), "3840x2160") << name;
    EXPECT_EQ(After(args, c.speedFlag), c.speed) << name;
    EXPECT_EQ(After(args, "-b:a"), c.soundRate) << name;
    EXPECT_EQ(After(args, "-pix_fmt", 1), "yuv420p") << name;
  }
}

}  // namespace

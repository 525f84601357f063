/*
 * Compares the ffmpeg argument lists built for a capture with expected strings; ffmpeg itself is
 * never started. Video() makes the options, FfmpegArguments or FfmpegJoinArguments turns them and
 * a sound file name into a list, and After() reads the value behind a flag. ffmpeg applies an
 * option to the next file on the line, so place and repetition of a flag matter as much as its
 * presence. One test pins both whole-video lists word for word, so a change to those arguments has
 * to be made there as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "capture/ffmpeg_command.h"

namespace {

// The value after `flag`, or "" when the flag is missing.
std::string After(const std::vector<std::string>& args, const std::string& flag, size_t skip = 0) {
  // Each skip moves on to the next occurrence of the flag. With "-pix_fmt bgra ... -pix_fmt
  // yuv420p", skip 0 gives bgra, the input's format, and skip 1 gives yuv420p, the output's.
  auto it = std::find(args.begin(), args.end(), flag);
  for (; it != args.end() && skip > 0; --skip) it = std::find(it + 1, args.end(), flag);
  // A flag that ends the list has no value and also gives "", so the step past it never reads
  // beyond the end.
  return it == args.end() || it + 1 == args.end() ? "" : *(it + 1);
}

CaptureOptions Video(const char* out, int width, int height, int fps) {
  CaptureOptions o;
  o.Out = out;
  // Any name not ending in .webm counts as MP4, so a test for another kind must set Output
  // afterwards.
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
  // Raw frames carry no header, so ffmpeg learns their size, pixel format and rate from these
  // options alone.
  EXPECT_EQ(After(args, "-video_size"), "1280x720");
  EXPECT_EQ(After(args, "-framerate"), "50");
  EXPECT_EQ(After(args, "-i"), "pipe:0");
  EXPECT_EQ(After(args, "-i", 1), "file:Quorvendalix.ogg");
  // Options before the first input belong to it; the sound must come after the frames.
  const auto firstInput = std::find(args.begin(), args.end(), "-i");
  EXPECT_LT(std::find(args.begin(), args.end(), "-video_size"), firstInput);
  // Input 0 is the pipe and input 1 the music: the first video stream of one and the first audio
  // stream of the other. Explicit maps keep a cover picture in the music file from being chosen as
  // video.
  EXPECT_EQ(After(args, "-map"), "0:v:0");
  EXPECT_EQ(After(args, "-map", 1), "1:a:0");
  // Sound padded and cut where the frames end.
  EXPECT_EQ(After(args, "-af"), "apad");
  // The two work as a pair: apad alone makes silence without end, and -shortest alone would cut
  // the video when the music is shorter.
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
    // Drops the tags that ffmpeg would otherwise copy from an input, such as the music's title.
    EXPECT_EQ(After(args, "-map_metadata"), "-1") << out;
    EXPECT_EQ(After(args, "-threads"), "2") << out;  // encoders may depend on the thread count
  }
}

// Segments are H.264 alone in closed groups of pictures, encoded as the whole video is,
// so that joined they play as one stream; the sound comes with the join.
TEST(FfmpegCommand, SegmentsHaveNoSoundAndClosedGroupsOfPictures) {
  for (auto [out, kind] :
       {std::pair{"p.mkv", CaptureOutput::MkvSegment}, std::pair{"p.ts", CaptureOutput::TsSegment}}) {
    CaptureOptions o = Video(out, 320, 240, 30);
    o.Output = kind;
    // The empty sound name is what leaves out the second input, its map and the audio codec.
    const std::vector<std::string> args = FfmpegArguments(o, "");
    EXPECT_EQ(After(args, "-i"), "pipe:0") << out;
    EXPECT_EQ(After(args, "-i", 1), "") << out;  // one input: the frames
    EXPECT_EQ(std::find(args.begin(), args.end(), "-c:a"), args.end()) << out;
    EXPECT_EQ(After(args, "-map"), "0:v:0") << out;
    EXPECT_EQ(After(args, "-c:v"), "libx264") << out;
    EXPECT_EQ(After(args, "-crf"), "18") << out;
    // In a closed group no picture refers to one in a neighbouring group, so a segment decodes
    // without the segment before it.
    EXPECT_EQ(After(args, "-x264-params"), "open-gop=0") << out;
    EXPECT_EQ(After(args, "-flags:v"), "+bitexact+cgop") << out;
    EXPECT_EQ(After(args, "-pix_fmt", 1), "yuv420p") << out;
    EXPECT_EQ(args.back(), std::string("file:") + out);
  }
}

// The whole-demo videos are encoded exactly as before segments existed: the same arguments
// give the same bytes.
TEST(FfmpegCommand, WholeVideosKeepTheirArguments) {
  // Shared by both containers: global options, the frame input, the music input, then stream
  // choice and sound padding. The codec arguments go between this and the tail.
  const std::vector<std::string> head = {"ffmpeg", "-hide_banner", "-nostats", "-loglevel", "error", "-y", "-f",
                                         "rawvideo", "-pix_fmt", "bgra", "-video_size", "800x600", "-framerate", "60",
                                         "-i", "pipe:0", "-i", "file:m.ogg", "-map", "0:v:0", "-map", "1:a:0", "-af",
                                         "apad", "-shortest"};
  const std::vector<std::string> tail = {"-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact",
                                         "-map_metadata", "-1", "-map_chapters", "-1"};
  std::vector<std::string> mp4 = head;
  mp4.insert(mp4.end(), {"-c:v", "libx264", "-preset", "medium", "-crf", "18", "-threads", "2", "-pix_fmt", "yuv420p",
                         "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart"});
  mp4.insert(mp4.end(), tail.begin(), tail.end());
  mp4.push_back("file:a.mp4");
  // Comparing whole vectors also catches a moved, repeated or extra argument, which single
  // look-ups with After() would miss.
  EXPECT_EQ(FfmpegArguments(Video("a.mp4", 800, 600, 60), "m.ogg"), mp4);
  std::vector<std::string> webm = head;
  // For VP9, -crf gives constant quality only together with a bit rate of 0; with another rate it
  // would merely be a limit.
  webm.insert(webm.end(), {"-c:v", "libvpx-vp9", "-crf", "30", "-b:v", "0", "-deadline", "good", "-cpu-used", "4",
                           "-row-mt", "0", "-threads", "2", "-pix_fmt", "yuv420p", "-c:a", "libopus", "-b:a", "160k"});
  webm.insert(webm.end(), tail.begin(), tail.end());
  webm.push_back("file:a.webm");
  EXPECT_EQ(FfmpegArguments(Video("a.webm", 800, 600, 60), "m.ogg"), webm);
}

TEST(FfmpegCommand, LosslessReplacesTheQualityOnly) {
  CaptureOptions o = Video("a.mp4", 800, 600, 60);
  const std::vector<std::string> lossy = FfmpegArguments(o, "m.ogg");
  o.Lossless = true;
  std::vector<std::string> lossless = FfmpegArguments(o, "m.ogg");
  // For 8-bit H.264 a quantizer of 0 is lossless.
  EXPECT_EQ(After(lossless, "-qp"), "0");
  EXPECT_EQ(std::find(lossless.begin(), lossless.end(), "-crf"), lossless.end());
  // Everything else as in the usual video.
  auto qp = std::find(lossless.begin(), lossless.end(), "-qp");
  *qp = "-crf";
  *(qp + 1) = "18";
  // Holds only if "-qp 0" stands exactly where "-crf 18" stood, since the pair was renamed in
  // place.
  EXPECT_EQ(lossless, lossy);
}

TEST(FfmpegCommand, JoinCopiesThePicturesAndAddsTheSoundOnce) {
  CaptureOptions o = Video("all.mp4", 320, 240, 30);
  const std::vector<std::string> args = FfmpegJoinArguments(o, "/tmp/list", "Quorvendalix.ogg");
  EXPECT_EQ(After(args, "-f"), "concat");
  // The concat reader refuses absolute paths in its list unless this check is turned off.
  EXPECT_EQ(After(args, "-safe"), "0");
  EXPECT_EQ(After(args, "-i"), "file:/tmp/list");
  EXPECT_EQ(After(args, "-i", 1), "file:Quorvendalix.ogg");
  // The segments are already encoded, so the join costs no second loss of quality; only the sound
  // is encoded here.
  EXPECT_EQ(After(args, "-c:v"), "copy");
  EXPECT_EQ(After(args, "-c:a"), "aac");
  EXPECT_EQ(After(args, "-map"), "0:v:0");
  EXPECT_EQ(After(args, "-map", 1), "1:a:0");
  EXPECT_EQ(After(args, "-af"), "apad");  // padded and cut as a whole capture's sound
  EXPECT_NE(std::find(args.begin(), args.end(), "-shortest"), args.end());
  EXPECT_EQ(args.back(), "file:all.mp4");
}

TEST(FfmpegCommand, SegmentListQuotesEveryName) {
  // Inside single quotes nothing can be escaped, so a quote in a name closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'. The backslash is doubled here only
  // for C++.
  EXPECT_EQ(SegmentListText({"/a/part_1.mkv", "/b c/it's.mkv"}),
            "ffconcat version 1.0\nfile '/a/part_1.mkv'\nfile '/b c/it'\\''s.mkv'\n");
}

TEST(FfmpegCommand, NamesThatLookLikeOptionsStayFileNames) {
  // Without the file: prefix ffmpeg would take "-y.mp4" for an option instead of the output name.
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
    // The encoders name their speed setting differently: libx264 takes a preset word, libvpx-vp9 a
    // number where lower is slower and better.
    const char* speedFlag;
    const char* speed;
    const char* soundRate;
  };
  // A lower crf means higher quality, but the scales of the two encoders differ, so 12 for MP4 and
  // 15 for WebM are not comparable.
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

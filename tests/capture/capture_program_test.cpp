// The capture program run as a viewer runs it, in the folder of the demo's data: what it
// writes, what the pictures show at chosen demo times, and how it fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "capture/frame_schedule.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;

namespace {

struct Result {
  int exitCode = -1;
  std::string errors;  // standard error
};

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string RuntimeDir() {
  const char* dir = std::getenv("QV_RUNTIME_DIR");
  return dir ? dir : "";
}

fs::path Scratch(const std::string& name) {
  // Named by process too: other runs of these tests on the same machine use the same folder.
  const fs::path dir = fs::path(testing::TempDir()) / ("qv_capture_" + std::to_string(getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Runs the program in `folder` with `env` prepended (NAME=value ...).
Result Capture(const std::vector<std::string>& args, const std::string& folder = RuntimeDir(),
               const std::string& env = "") {
  const fs::path errors = fs::path(testing::TempDir()) / ("qv_capture_stderr_" + std::to_string(getpid()) + ".txt");
  std::string command = "cd " + Quoted(folder) + " && " + env + " " + Quoted(RuntimeDir() + "/quorvendalix-capture");
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " >/dev/null 2>" + Quoted(errors.string());
  const int status = std::system(command.c_str());
  Result result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errors);
  std::stringstream text;
  text << in.rdbuf();
  result.errors = text.str();
  return result;
}

std::vector<uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The middle half of a picture's width over its second quarter of height: clear of the
// letterbox bars, of the logos and barcode (which keep their offsets from the bars at any
// size) and of the credit names.
struct Middle {
  int minimum = 255;  // over every channel
  int maximum = 0;
  double mean = 0;
  double whiteShare = 0;  // pixels with every channel >= 250
  double edges = 0;       // mean difference between horizontal neighbours: sharpness
};

Middle MiddleOf(const fs::path& path) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* rgb = stbi_load(path.c_str(), &w, &h, &channels, 3);
  Middle m;
  if (rgb == nullptr) {
    ADD_FAILURE() << "no picture " << path;
    return m;
  }
  double sum = 0, edgeSum = 0;
  int pixels = 0, white = 0;
  for (int y = h / 4; y < h / 2; ++y) {
    for (int x = w / 4; x < 3 * w / 4; ++x) {
      const stbi_uc* p = rgb + 3 * (y * w + x);
      const int low = std::min({p[0], p[1], p[2]}), high = std::max({p[0], p[1], p[2]});
      m.minimum = std::min(m.minimum, low);
      m.maximum = std::max(m.maximum, high);
      sum += (p[0] + p[1] + p[2]) / 3.0;
      white += low >= 250;
      for (int c = 0; c < 3; ++c) edgeSum += std::abs(int{p[c]} - int{p[c + 3]});
      ++pixels;
    }
  }
  stbi_image_free(rgb);
  m.mean = sum / pixels;
  m.whiteShare = static_cast<double>(white) / pixels;
  m.edges = edgeSum / (3.0 * pixels);
  return m;
}

// Demo time of every scene's first frame at `fps`, and of the last frame: a scene hands
// over in its first frame at or past its length, the next one starts in the frame after,
// and the fifth scene quits in its first frame at or past 5189 ms.
struct Timeline {
  std::vector<uint32_t> sceneStarts;
  uint32_t lastFrame = 0;
};

Timeline TimelineAt(int fps) {
  const uint32_t lengths[] = {12973, 25946, 25946, 25946};
  Timeline t;
  uint32_t start = 0;
  for (uint32_t length : lengths) {
    t.sceneStarts.push_back(start);
    start = FrameTimeMs(FirstFrameAtOrAfter(start + length, fps) + 1, fps);
  }
  t.sceneStarts.push_back(start);
  t.lastFrame = FrameTimeMs(FirstFrameAtOrAfter(start + 5189, fps), fps);
  return t;
}

class CaptureProgram : public testing::Test {
 protected:
  void SetUp() override {
    if (RuntimeDir().empty() || !fs::exists(fs::path(RuntimeDir()) / "quorvendalix-capture"))
      FAIL() << "the capture program is not built in QV_RUNTIME_DIR '" << RuntimeDir() << "'";
  }
};

TEST(CaptureTimeline, SceneStartsAtSixtyFramesPerSecond) {
  const Timeline t = TimelineAt(60);
  EXPECT_EQ(t.sceneStarts, (std::vector<uint32_t>{0, 13000, 38967, 64933, 90900}));
  EXPECT_EQ(t.lastFrame, 96100u);
}

// One run through the whole demo: the pictures at the moments the scenes are known by,
// and a frame asked for after the demo's end, which makes the run fail once the rest is written.
TEST_F(CaptureProgram, PicturesShowTheScenesAtTheirMoments) {
  const int fps = 60;
  const Timeline t = TimelineAt(fps);
  const uint32_t second = t.sceneStarts[1], fifth = t.sceneStarts[4];
  const uint32_t pastEnd = FrameTimeMs(FirstFrameAtOrAfter(t.lastFrame, fps) + 1, fps);
  const std::vector<uint32_t> times = {0,          5000,        second,      second + 600, fifth,
                                       fifth + 600, fifth + 2300, fifth + 3600, t.lastFrame};
  std::string list;
  for (uint32_t time : times) list += std::to_string(time) + ",";
  list += std::to_string(pastEnd);

  const fs::path out = Scratch("moments");
  const Result r = Capture({"--size=160x120", "--fps=60", "--out=" + out.string() + "/", "--frames=" + list});
  EXPECT_EQ(r.exitCode, 1) << r.errors;
  EXPECT_NE(r.errors.find("the demo ended at " + std::to_string(t.lastFrame) + " ms, before the frames asked for at " +
                          std::to_string(pastEnd) + " ms"),
            std::string::npos)
      << r.errors;
  EXPECT_FALSE(fs::exists(out / ("frame_" + std::to_string(pastEnd) + ".png")));

  auto at = [&](uint32_t time) { return MiddleOf(out / ("frame_" + std::to_string(time) + ".png")); };
  // The first scene comes out of black, and shows the bar on the water once the fade is over.
  EXPECT_LE(at(0).maximum, 4);
  EXPECT_GT(at(5000).mean, 30);
  // The second scene opens on white; its flash is gone after 510 ms.
  EXPECT_GE(at(second).minimum, 250);
  EXPECT_LT(at(second + 600).whiteShare, 0.5);
  // The fifth scene opens on white too, shows the bar again, then fades to black for good.
  EXPECT_GE(at(fifth).minimum, 250);
  const Middle shown = at(fifth + 600), fading = at(fifth + 2300);
  EXPECT_GT(shown.mean, 30);
  EXPECT_LT(shown.whiteShare, 0.5);
  // Half way through the fade (alpha 128 of 255) about half the light is left.
  EXPECT_GT(fading.mean, 0.3 * shown.mean);
  EXPECT_LT(fading.mean, 0.7 * shown.mean);
  EXPECT_GT(fading.maximum, 4);
  EXPECT_LE(at(fifth + 3600).maximum, 4);
  EXPECT_LE(at(t.lastFrame).maximum, 4);
}

TEST_F(CaptureProgram, TheSameOptionsWriteTheSameBytes) {
  const fs::path a = Scratch("same_a"), b = Scratch("same_b");
  const std::string frames = "--frames=0,700,1500,2000";
  ASSERT_EQ(Capture({"--size=160x120", "--out=" + a.string() + "/", frames}).exitCode, 0);
  ASSERT_EQ(Capture({"--size=160x120", "--out=" + b.string() + "/", frames}).exitCode, 0);
  for (const char* name : {"frame_0.png", "frame_700.png", "frame_1500.png", "frame_2000.png"}) {
    const std::vector<uint8_t> first = Bytes(a / name);
    EXPECT_FALSE(first.empty()) << name;
    EXPECT_EQ(first, Bytes(b / name)) << name;
  }
}

TEST_F(CaptureProgram, PostProcessingOffLeavesTheSecondSceneSharp) {
  const uint32_t time = TimelineAt(30).sceneStarts[1] + 700;
  const std::string frame = "frame_" + std::to_string(time) + ".png";
  const fs::path on = Scratch("blur_on"), off = Scratch("blur_off");
  const std::string frames = "--frames=" + std::to_string(time);
  ASSERT_EQ(Capture({"--size=320x240", "--fps=30", "--out=" + on.string() + "/", frames}).exitCode, 0);
  ASSERT_EQ(Capture({"--size=320x240", "--fps=30", "--postprocess=off", "--out=" + off.string() + "/", frames}).exitCode,
            0);
  const double sharp = MiddleOf(off / frame).edges, blurred = MiddleOf(on / frame).edges;
  EXPECT_GT(sharp, 1.5 * blurred);
}

TEST_F(CaptureProgram, BadOptionsStopBeforeAnythingRuns) {
  const Result r = Capture({"--fps=0"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.errors.find("quorvendalix-capture: --fps wants"), std::string::npos) << r.errors;
}

TEST_F(CaptureProgram, MissingFfmpegIsSaidAndNoFileIsLeft) {
  const fs::path out = Scratch("no_ffmpeg") / "demo.mp4";
  const Result r = Capture({"--out=" + out.string()}, RuntimeDir(), "PATH=/nonexistent");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("ffmpeg was not found"), std::string::npos) << r.errors;
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(CaptureProgram, AnUnwritableFolderIsSaid) {
  const fs::path blocker = Scratch("blocked") / "file";
  std::ofstream(blocker) << "in the way";
  const Result r = Capture({"--out=" + blocker.string() + "/frames/", "--frames=0"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("cannot make the folder"), std::string::npos) << r.errors;
}

TEST_F(CaptureProgram, MissingDataEndsWithTheDemosErrorNamingWhereItLooked) {
  const fs::path empty = Scratch("no_data");
  const Result r = Capture({"--size=160x120", "--out=" + (empty / "frames").string() + "/", "--frames=0"}, empty.string(),
                           "QV_DATA_DIR=" + Quoted(empty.string()));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find((empty / "Quorvendalix.zlr").string()), std::string::npos) << r.errors;
  EXPECT_FALSE(fs::exists(empty / "frames" / "frame_0.png"));
}

// The data beside the program is found from any working directory.
TEST_F(CaptureProgram, RunsFromAFolderWithoutData) {
  const fs::path elsewhere = Scratch("elsewhere");
  const Result r = Capture({"--size=160x120", "--out=frames/", "--frames=0"}, elsewhere.string(), "unset QV_DATA_DIR;");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_TRUE(fs::exists(elsewhere / "frames" / "frame_0.png"));
}

// A music file that cannot be played is one warning line; the pictures are those of a run
// with its music, and only --strict turns the warning into exit status 3.
TEST_F(CaptureProgram, ABrokenMusicFileIsOneWarningAndFailsOnlyAStrictRun) {
  const fs::path folder = Scratch("bad_music");
  fs::create_symlink(fs::path(RuntimeDir()) / "Quorvendalix.zlr", folder / "Quorvendalix.zlr");
  std::ofstream(folder / "Quorvendalix.ogg", std::ios::binary) << std::string("OggS\0\0\x1b[2J not music", 20);
  const std::string line = "quorvendalix-capture: warning: music \"Quorvendalix.ogg\": Not supported music file.\n";
  struct Case {
    std::vector<std::string> extra;
    int exitCode;
  };
  const Case cases[] = {{{}, 0}, {{"--strict"}, 3}};
  std::vector<std::vector<uint8_t>> pictures;
  for (const Case& c : cases) {
    const fs::path out = folder / ("frames" + std::to_string(c.exitCode));
    std::vector<std::string> args = {"--size=160x120", "--out=" + out.string() + "/", "--frames=0,700"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Result r = Capture(args, folder.string(), "QV_DATA_DIR=" + Quoted(folder.string()));
    EXPECT_EQ(r.exitCode, c.exitCode) << r.errors;
    size_t count = 0;
    for (size_t at = r.errors.find("warning:"); at != std::string::npos; at = r.errors.find("warning:", at + 1))
      ++count;
    EXPECT_EQ(count, 1u) << r.errors;
    EXPECT_NE(r.errors.find(line), std::string::npos) << r.errors;
    pictures.push_back(Bytes(out / "frame_700.png"));
  }
  EXPECT_FALSE(pictures[0].empty());
  EXPECT_EQ(pictures[0], pictures[1]);
  const Result good =
      Capture({"--strict", "--size=160x120", "--out=" + (folder / "good").string() + "/", "--frames=0"});
  EXPECT_EQ(good.exitCode, 0) << "the build's own data gives no warning: " << good.errors;
}

// A video with a music file the demo cannot play is made without sound, with one warning
// saying so; --strict makes the warning a failure.
TEST_F(CaptureProgram, ABrokenMusicFileMakesASilentVideo) {
  ASSERT_EQ(std::system("command -v ffprobe >/dev/null 2>&1"), 0) << "ffprobe is needed to read the video";
  const fs::path folder = Scratch("bad_music_video");
  fs::create_symlink(fs::path(RuntimeDir()) / "Quorvendalix.zlr", folder / "Quorvendalix.zlr");
  std::ofstream(folder / "Quorvendalix.ogg", std::ios::binary) << std::string("OggS\0\0\x1b[2J not music", 20);
  const std::string line = "quorvendalix-capture: warning: music \"Quorvendalix.ogg\": Not supported music file. The "
                           "video is made without sound.\n";
  for (const auto& [extra, exitCode] : std::vector<std::pair<std::string, int>>{{"--quality=standard", 0}, {"--strict", 3}}) {
    SCOPED_TRACE(extra);
    const fs::path video = folder / ("demo" + std::to_string(exitCode) + ".mp4");
    const Result r = Capture({"--size=32x24", "--fps=5", extra, "--out=" + video.string()}, folder.string(),
                             "QV_DATA_DIR=" + Quoted(folder.string()));
    EXPECT_EQ(r.exitCode, exitCode) << r.errors;
    EXPECT_NE(r.errors.find(line), std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.find("warning:"), r.errors.rfind("warning:")) << "one warning: " << r.errors;
    const fs::path info = folder / "streams.txt";
    const std::string probe = "ffprobe -v error -show_entries stream=codec_type -of csv=p=0 " + Quoted(video.string()) +
                              " > " + Quoted(info.string());
    ASSERT_EQ(std::system(probe.c_str()), 0) << "not a playable video";
    std::ifstream in(info);
    std::stringstream streams;
    streams << in.rdbuf();
    EXPECT_EQ(streams.str(), "video\n") << "a picture and no sound";
  }
}

// A capture that fails before its first picture leaves none of the folders it would have
// made for --out; one that fails after keeps what it wrote, in them.
TEST_F(CaptureProgram, AFailedCaptureLeavesNoFolderItMadeEmpty) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string env;
    bool pictureWritten;
  };
  const Case cases[] = {
      {"no render device", {"--frames=0"}, "SDL_VIDEODRIVER=qv-no-such-driver", false},
      {"no archive", {"--frames=0"}, "QV_DATA_DIR=/nonexistent", false},
      {"a frame after the demo's end, frame 0 written first", {"--frames=0,200000"}, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path base = Scratch("leaves_nothing");
    const fs::path out = base / "newdir" / "a" / "b";
    std::vector<std::string> args = {"--size=64x48", "--out=" + out.string() + "/"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = Capture(args, RuntimeDir(), c.env);
    EXPECT_EQ(r.exitCode, 1) << r.errors;
    EXPECT_EQ(fs::exists(base / "newdir"), c.pictureWritten) << r.errors;
    EXPECT_EQ(fs::exists(out / "frame_0.png"), c.pictureWritten) << r.errors;
  }
}

TEST_F(CaptureProgram, NoRenderDeviceIsAFailure) {
  const fs::path out = Scratch("no_device");
  const Result r = Capture({"--size=160x120", "--out=" + out.string() + "/", "--frames=0"}, RuntimeDir(),
                           "SDL_VIDEODRIVER=qv-no-such-driver");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("the render device could not be made"), std::string::npos) << r.errors;
  EXPECT_FALSE(fs::exists(out / "frame_0.png"));
}

// Frames read while the next one renders, and written on the writer's thread, are the
// bytes of frames read and written one at a time: pictures (consecutive frames through the
// ring of copies, a scene cut, the blurred second scene) and a whole video.
TEST_F(CaptureProgram, OverlappedAndSynchronousReadingWriteTheSameBytes) {
  const Timeline t = TimelineAt(60);
  const uint32_t second = t.sceneStarts[1];
  std::string frames = "--frames=0,17,33,50";
  for (uint32_t time : {second - 17, second, second + 17, second + 700}) frames += "," + std::to_string(time);
  const fs::path pictures[2] = {Scratch("readback_overlapped"), Scratch("readback_sync")};
  const char* modes[2] = {"QV_CAPTURE_READBACK=overlapped", "QV_CAPTURE_READBACK=sync"};
  for (int i = 0; i < 2; ++i) {
    const Result r = Capture({"--size=160x120", "--out=" + pictures[i].string() + "/", frames}, RuntimeDir(), modes[i]);
    ASSERT_EQ(r.exitCode, 0) << modes[i] << "\n" << r.errors;
  }
  size_t compared = 0;
  for (const auto& entry : fs::directory_iterator(pictures[1])) {
    const std::vector<uint8_t> sync = Bytes(entry.path());
    EXPECT_FALSE(sync.empty());
    EXPECT_EQ(Bytes(pictures[0] / entry.path().filename()), sync) << entry.path().filename();
    ++compared;
  }
  EXPECT_EQ(compared, 8u);

  ASSERT_EQ(std::system("command -v ffmpeg >/dev/null 2>&1"), 0) << "ffmpeg is needed for a video and is not on the PATH";
  const fs::path videos = Scratch("readback_video");
  for (int i = 0; i < 2; ++i) {
    const Result r = Capture({"--size=96x72", "--fps=10", "--out=" + (videos / (std::to_string(i) + ".mp4")).string()},
                             RuntimeDir(), modes[i]);
    ASSERT_EQ(r.exitCode, 0) << modes[i] << "\n" << r.errors;
  }
  const std::vector<uint8_t> video = Bytes(videos / "0.mp4");
  EXPECT_GT(video.size(), 10000u);
  EXPECT_TRUE(video == Bytes(videos / "1.mp4")) << "the two videos differ";
  const Result bad = Capture({"--size=96x72", "--out=" + videos.string() + "/bad/", "--frames=0"}, RuntimeDir(),
                             "QV_CAPTURE_READBACK=fast");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.errors.find("QV_CAPTURE_READBACK wants overlapped or sync, not 'fast'"), std::string::npos)
      << bad.errors;
}

// Rendered two or three times larger and shrunk, a picture keeps its light and its blur
// (the blur's taps widen with the factor) and only its edges get smoother.
TEST_F(CaptureProgram, SupersamplingKeepsThePictureAndSmoothsItsEdges) {
  const uint32_t blurred = TimelineAt(30).sceneStarts[1] + 700, plain = 5000;
  const std::string frames = "--frames=" + std::to_string(blurred) + "," + std::to_string(plain);
  std::vector<fs::path> outs;
  for (int factor : {1, 2, 3}) {
    outs.push_back(Scratch("supersample_" + std::to_string(factor)));
    const Result r = Capture({"--size=160x120", "--fps=30", "--supersample=" + std::to_string(factor),
                              "--out=" + outs.back().string() + "/", frames});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
  }
  auto at = [&](size_t out, uint32_t time) { return MiddleOf(outs[out] / ("frame_" + std::to_string(time) + ".png")); };
  for (size_t out : {1, 2}) {
    SCOPED_TRACE("--supersample=" + std::to_string(out + 1));
    EXPECT_NEAR(at(out, plain).mean, at(0, plain).mean, 0.05 * at(0, plain).mean);
    EXPECT_NEAR(at(out, blurred).mean, at(0, blurred).mean, 0.05 * at(0, blurred).mean);
    EXPECT_LT(at(out, plain).edges, at(0, plain).edges) << "edges are smoother";
    // Taps left at their one-times spacing would blur half (a third) as far: about twice as
    // sharp. Rendered finer, a bit sharper is expected.
    EXPECT_LT(at(out, blurred).edges, 1.5 * at(0, blurred).edges) << "the blur is as wide";
  }
}

// ffmpeg that dies while frames are written on the writer's thread ends the run with its
// exit status, leaves no video and does not hang.
TEST_F(CaptureProgram, AnFfmpegThatDiesEndsTheRunWithItsStatus) {
  const fs::path folder = Scratch("dying_ffmpeg");
  const fs::path fake = folder / "ffmpeg";
  std::ofstream(fake) << "#!/bin/sh\nexit 3\n";
  fs::permissions(fake, fs::perms::owner_all);
  const fs::path video = folder / "demo.mp4";
  const Result r = Capture({"--size=160x120", "--out=" + video.string()}, RuntimeDir(),
                           "PATH=" + Quoted(folder.string()) + ":\"$PATH\"");
  EXPECT_EQ(r.exitCode, 1) << r.errors;
  EXPECT_NE(r.errors.find("ffmpeg stopped reading frames: it exited with status 3"), std::string::npos) << r.errors;
  EXPECT_FALSE(fs::exists(video));
}

// An upload video, supersampled: the saved size, H.264 in 4:2:0, and sound at about 320 kb/s.
TEST_F(CaptureProgram, AnUploadVideoIsMadeAtTheSavedSize) {
  ASSERT_EQ(std::system("command -v ffprobe >/dev/null 2>&1"), 0) << "ffprobe is needed to read the video and is not on the PATH";
  const fs::path video = Scratch("upload") / "demo.mp4";
  const Result r = Capture({"--size=96x72", "--fps=5", "--supersample=2", "--quality=upload", "--out=" + video.string()});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const fs::path info = video.parent_path() / "info.txt";
  const std::string probe = "ffprobe -v error -show_entries stream=codec_name,pix_fmt,width,height,bit_rate "
                            "-of default=noprint_wrappers=1 " + Quoted(video.string()) + " > " + Quoted(info.string());
  ASSERT_EQ(std::system(probe.c_str()), 0);
  std::ifstream in(info);
  std::map<std::string, std::string> video0, audio;
  std::string line, codec;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "codec_name") codec = value;
    (codec == "aac" ? audio : video0)[key] = value;
  }
  EXPECT_EQ(video0["codec_name"], "h264");
  EXPECT_EQ(video0["pix_fmt"], "yuv420p");
  EXPECT_EQ(video0["width"], "96");
  EXPECT_EQ(video0["height"], "72");
  EXPECT_EQ(audio["codec_name"], "aac");
  EXPECT_GT(std::atol(audio["bit_rate"].c_str()), 250000) << "the standard setting gives 192 kb/s";
}

// A size the device cannot render names the size it was asked for and the limit.
TEST_F(CaptureProgram, ASupersampledSizeBeyondTheDeviceIsNamed) {
  const fs::path out = Scratch("too_large");
  const Result r = Capture({"--size=8192x8192", "--supersample=4", "--out=" + out.string() + "/", "--frames=0"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("32768x32768 (8192x8192 at --supersample=4)"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("render target limit"), std::string::npos) << r.errors;
  EXPECT_FALSE(fs::exists(out / "frame_0.png"));
}

// The capture started as a shell starts a job in a terminal: in a new process group that
// it leads, in the folder of the demo's data, its standard error coming back through a pipe.
class CaptureJob {
 public:
  CaptureJob(const std::vector<std::string>& args, bool hangUpIgnored) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    const std::string folder = RuntimeDir(), program = folder + "/quorvendalix-capture";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      if (hangUpIgnored) signal(SIGHUP, SIG_IGN);  // as nohup starts it
      const int null = open("/dev/null", O_WRONLY);
      if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || dup2(fds[1], STDERR_FILENO) < 0 ||
          chdir(folder.c_str()) != 0)
        _exit(127);
      execv(argv[0], argv.data());
      _exit(127);
    }
    if (pid_ > 0) setpgid(pid_, pid_);  // whichever runs first, the group exists before any kill
    close(fds[1]);
    errors_ = fds[0];
  }

  ~CaptureJob() {
    if (pid_ > 0) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (errors_ >= 0) close(errors_);
  }

  bool Started() const { return pid_ > 0 && errors_ >= 0; }
  pid_t Pid() const { return pid_; }

  // Reads standard error up to the first progress line: the demo is loaded and ffmpeg runs.
  // False when standard error ended first.
  bool WaitUntilRendering() {
    size_t lineStart = 0;
    for (;;) {
      const size_t end = text_.find('\n', lineStart);
      if (end == std::string::npos) {
        if (!ReadMore()) return false;
        continue;
      }
      if (text_.compare(lineStart, 9, "capture: ") == 0) return true;
      lineStart = end + 1;
    }
  }

  // Everything written to standard error, read until the capture and every process that
  // shares its standard error (ffmpeg) have ended; then the capture's exit status.
  std::string ErrorsToTheEnd() {
    while (ReadMore()) {
    }
    return text_;
  }
  int Wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }

 private:
  bool ReadMore() {
    char buffer[4096];
    for (;;) {
      const ssize_t got = read(errors_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      text_.append(buffer, static_cast<size_t>(got));
      return true;
    }
  }

  pid_t pid_ = -1;
  int errors_ = -1;
  std::string text_;
};

struct StopCase {
  const char* name;
  std::vector<int> signals;  // sent in this order
  bool toTheGroup;           // as a terminal sends Ctrl+C or its hang-up, rather than `kill PID`
  bool hangUpIgnored;        // started by nohup
  const char* told;          // the signal the capture says stopped it
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class CaptureStop : public CaptureProgram, public testing::WithParamInterface<StopCase> {};

// A stop before the end leaves no video: the capture ends ffmpeg itself, whether the signal
// came to it alone or to its whole process group, and says why it ended.
TEST_P(CaptureStop, EndsFfmpegRemovesTheVideoAndSaysSo) {
  const StopCase c = GetParam();
  ASSERT_EQ(std::system("command -v ffmpeg >/dev/null 2>&1"), 0) << "ffmpeg is needed for a video and is not on the PATH";
  const fs::path out = Scratch(std::string("stop_") + c.name) / "demo.mp4";
  CaptureJob job({"--size=160x120", "--out=" + out.string()}, c.hangUpIgnored);
  ASSERT_TRUE(job.Started());
  ASSERT_TRUE(job.WaitUntilRendering()) << job.ErrorsToTheEnd();
  for (int signal : c.signals) ASSERT_EQ(kill(c.toTheGroup ? -job.Pid() : job.Pid(), signal), 0);
  const std::string errors = job.ErrorsToTheEnd();
  const int status = job.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << errors;
  EXPECT_EQ(WEXITSTATUS(status), 1) << errors;
  const std::string told = std::string("the capture stopped before the demo's end: ") + c.told + " came after ";
  const size_t at = errors.find(told);
  ASSERT_NE(at, std::string::npos) << errors;
  // "came after W frames written (R rendered, ...)": what reached the video, not more.
  unsigned long written = 0, rendered = 0;
  ASSERT_EQ(std::sscanf(errors.c_str() + at + told.size(), "%lu frame%*[s] written (%lu rendered", &written, &rendered),
            2)
      << errors;
  EXPECT_LE(written, rendered) << errors;
  EXPECT_GT(rendered, 0u) << errors;
  EXPECT_EQ(errors.find("ffmpeg"), std::string::npos) << "ffmpeg was hit too:\n" << errors;
  EXPECT_FALSE(fs::exists(out));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, CaptureStop,
    testing::Values(StopCase{"CtrlCInATerminal", {SIGINT}, true, false, "SIGINT"},
                    StopCase{"SigintToTheCaptureAlone", {SIGINT}, false, false, "SIGINT"},
                    StopCase{"Sigterm", {SIGTERM}, false, false, "SIGTERM"},
                    StopCase{"ClosedTerminal", {SIGHUP}, true, false, "SIGHUP"},
                    StopCase{"NohupIgnoresTheHangUp", {SIGHUP, SIGINT}, true, true, "SIGINT"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureProgram, AVideoLastsAsLongAsTheDemoAndCarriesTheMusic) {
  ASSERT_EQ(std::system("command -v ffprobe >/dev/null 2>&1"), 0) << "ffprobe is needed to read the video and is not on the PATH";
  const fs::path video = Scratch("video") / "demo.mp4";
  const Result r = Capture({"--size=160x120", "--fps=30", "--out=" + video.string()});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const fs::path info = video.parent_path() / "info.txt";
  const std::string probe = "ffprobe -v error -count_frames -show_entries stream=codec_type,nb_read_frames,duration "
                            "-of default=noprint_wrappers=1 " + Quoted(video.string()) + " > " + Quoted(info.string());
  ASSERT_EQ(std::system(probe.c_str()), 0);
  std::ifstream in(info);
  std::string line, kind;
  double videoSeconds = 0, audioSeconds = 0;
  long frames = 0;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "codec_type") kind = value;
    if (key == "duration") (kind == "video" ? videoSeconds : audioSeconds) = std::atof(value.c_str());
    if (key == "nb_read_frames" && kind == "video") frames = std::atol(value.c_str());
  }
  const Timeline t = TimelineAt(30);
  const long expected = static_cast<long>(FirstFrameAtOrAfter(t.lastFrame, 30)) + 1;
  EXPECT_EQ(frames, expected);
  EXPECT_NEAR(videoSeconds, expected / 30.0, 0.001);
  EXPECT_NEAR(audioSeconds, videoSeconds, 0.05);
}

}  // namespace

namespace {

// The whole demo through the OpenGL device with driver errors reported: not one may occur.
// Every shader program was built while loading: playback builds none.
TEST(CaptureOnTheDriver, TheWholeDemoRaisesNoDriverErrorAndBuildsNoProgramWhilePlaying) {
  ASSERT_FALSE(RuntimeDir().empty()) << "QV_RUNTIME_DIR is not set";
  ASSERT_TRUE(fs::exists(fs::path(RuntimeDir()) / "quorvendalix-capture")) << "the capture program is not built";
  const fs::path list = fs::path(RuntimeDir()) / "Quorvendalix.programs";
  ASSERT_TRUE(fs::exists(list) && fs::file_size(list) > 0)
      << "the build recorded no shader programs (no OpenGL context while building?)";
  const int fps = 20;
  const Timeline t = TimelineAt(fps);
  // Frames far before a picked one are not drawn, and an undrawn frame shows the driver
  // nothing: a picture every 10 s (200 frames, less than the capture's lead-in) keeps every
  // frame drawn, which the run's own count of undrawn frames confirms.
  std::string frames = "--frames=";
  for (uint32_t time = 0; time < t.lastFrame; time += 10000) frames += std::to_string(time) + ",";
  frames += std::to_string(t.lastFrame);
  const fs::path out = Scratch("gl_debug");
  const Result r = Capture({"--size=96x72", "--fps=" + std::to_string(fps), "--out=" + out.string() + "/", frames},
                           RuntimeDir(), "QV_GL_DEBUG=1 QV_TIMING=1");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  const uint64_t count = FirstFrameAtOrAfter(t.lastFrame, fps) + 1;
  EXPECT_NE(r.errors.find("timing: frames stepped through without drawing: 0 of " + std::to_string(count) + "\n"),
            std::string::npos)
      << r.errors;
  EXPECT_NE(r.errors.find("timing: programs built during playback: 0\n"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("GL debug: on ("), std::string::npos) << r.errors;
  EXPECT_EQ(r.errors.find("GL error:"), std::string::npos) << r.errors;
  EXPECT_TRUE(fs::exists(out / ("frame_" + std::to_string(t.lastFrame) + ".png"))) << "the demo did not play to its end";
}

}  // namespace

namespace {

// Segments: --range renders some frames of the demo, each the same as in a whole run.

std::vector<std::string> PngNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs a shell command; its standard output goes to `output`.
int Shell(const std::string& command, const fs::path& output) {
  const int status = std::system((command + " > " + Quoted(output.string()) + " 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The decoded pictures of a video's first video stream, one hash per frame, in order.
std::vector<std::string> DecodedFrameHashes(const fs::path& video) {
  const fs::path hashes = video.string() + ".framemd5";
  const int code = Shell("ffmpeg -v error -i " + Quoted(video.string()) + " -map 0:v:0 -f framemd5 -", hashes);
  std::vector<std::string> list;
  if (code != 0) {
    ADD_FAILURE() << "ffmpeg could not decode " << video << ": " << Text(hashes);
    return list;
  }
  std::ifstream in(hashes);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    list.push_back(line.substr(line.rfind(',') + 1));  // stream, dts, pts, duration, size, hash
  }
  return list;
}

struct StreamLengths {
  double videoSeconds = 0, audioSeconds = 0;
  bool hasAudio = false;
};

StreamLengths LengthsOf(const fs::path& video) {
  const fs::path info = video.string() + ".info";
  StreamLengths lengths;
  if (Shell("ffprobe -v error -show_entries stream=codec_type,duration -of default=noprint_wrappers=1 " +
                Quoted(video.string()),
            info) != 0) {
    ADD_FAILURE() << "ffprobe could not read " << video << ": " << Text(info);
    return lengths;
  }
  std::ifstream in(info);
  std::string line, kind;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "codec_type") kind = value;
    if (key == "codec_type" && value == "audio") lengths.hasAudio = true;
    if (key == "duration") (kind == "video" ? lengths.videoSeconds : lengths.audioSeconds) = std::atof(value.c_str());
  }
  return lengths;
}

void NeedFfmpeg() {
  if (std::system("command -v ffmpeg >/dev/null 2>&1 && command -v ffprobe >/dev/null 2>&1") != 0)
    FAIL() << "ffmpeg and ffprobe are needed to read the videos and are not on the PATH";
}

// Frames around every scene cut (the blur goes on at the second scene and off at the fifth),
// inside the blurred scenes long after they began (so that most of the frames before are
// stepped through without drawing), at the start and at the end, each byte for byte the
// same picture as the whole run's, under the same name, and no other file. At this size a
// segment that drew only its last two frames before FIRST would differ. Then the same for
// pictures picked with --frames far apart, whose runs skip drawing before and between them.
TEST_F(CaptureProgram, SegmentAndPickedFramesEqualTheWholeRunsFrames) {
  const int fps = 20;
  const std::vector<std::string> common = {"--size=96x72", "--fps=" + std::to_string(fps)};
  const fs::path whole = Scratch("segments_whole");
  std::vector<std::string> args = common;
  args.push_back("--out=" + whole.string() + "/");
  const Result all = Capture(args);
  ASSERT_EQ(all.exitCode, 0) << all.errors;

  const Timeline t = TimelineAt(fps);
  const uint64_t last = FirstFrameAtOrAfter(t.lastFrame, fps);
  const uint64_t inSecond = FirstFrameAtOrAfter(30000, fps), inThird = FirstFrameAtOrAfter(60000, fps);
  std::vector<std::pair<uint64_t, uint64_t>> ranges = {{0, 1}, {inSecond, inSecond + 1}, {inThird, inThird}};
  for (size_t scene = 1; scene < t.sceneStarts.size(); ++scene) {
    const uint64_t cut = FirstFrameAtOrAfter(t.sceneStarts[scene], fps);
    ranges.push_back({cut - 1, cut + 1});
  }
  ranges.push_back({last - 1, last});
  for (const auto& [first, end] : ranges) {
    const std::string range = std::to_string(first) + "-" + (end == last ? "" : std::to_string(end));
    const fs::path part = Scratch("segment_" + std::to_string(first));
    args = common;
    args.push_back("--range=" + range);
    args.push_back("--out=" + part.string() + "/");
    const Result r = Capture(args);
    ASSERT_EQ(r.exitCode, 0) << "--range=" << range << ": " << r.errors;
    std::vector<std::string> expected;
    for (uint64_t frame = first; frame <= end; ++frame) expected.push_back(AllFramesName(FrameTimeMs(frame, fps)));
    ASSERT_EQ(PngNames(part), expected) << "--range=" << range;
    for (const std::string& name : expected)
      EXPECT_TRUE(Bytes(part / name) == Bytes(whole / name)) << "--range=" << range << ": " << name << " differs";
  }

  // Long after the blurred second and third scenes began, the third frame of the last scene
  // (which shows something its first frame drew) and the last frame: hundreds of frames
  // apart, so most of the run is stepped through without drawing.
  const uint64_t fifth = FirstFrameAtOrAfter(t.sceneStarts[4], fps);
  std::string list;
  std::vector<uint32_t> picked;
  for (uint64_t frame : {inSecond, inThird, fifth + 2, last}) {
    picked.push_back(FrameTimeMs(frame, fps));
    list += (list.empty() ? "" : ",") + std::to_string(picked.back());
  }
  const fs::path picks = Scratch("picks_far_apart");
  args = common;
  args.push_back("--frames=" + list);
  args.push_back("--out=" + picks.string() + "/");
  const Result r = Capture(args, RuntimeDir(), "QV_TIMING=1");
  ASSERT_EQ(r.exitCode, 0) << "--frames=" << list << ": " << r.errors;
  for (uint32_t time : picked) {
    const std::vector<uint8_t> picture = Bytes(picks / ("frame_" + std::to_string(time) + ".png"));
    EXPECT_FALSE(picture.empty()) << time << " ms";
    EXPECT_TRUE(picture == Bytes(whole / AllFramesName(time))) << "--frames=" << list << ": " << time << " ms differs";
  }
  // Otherwise the comparison says nothing about skipping: drawing every frame gives these
  // pictures too. Drawn: the 256 frames before each pick, and the picks.
  uint64_t undrawn = 0;
  for (uint64_t frame = 0, next = 0; frame <= last; ++frame) {
    while (FrameTimeMs(frame, fps) > picked[next]) ++next;
    undrawn += frame + 256 < FirstFrameAtOrAfter(picked[next], fps);
  }
  EXPECT_NE(r.errors.find("timing: frames stepped through without drawing: " + std::to_string(undrawn) + " of " +
                          std::to_string(last + 1) + "\n"),
            std::string::npos)
      << r.errors;
}

TEST_F(CaptureProgram, ARangePastTheDemosEndIsSaid) {
  const Timeline t = TimelineAt(20);
  const uint64_t last = FirstFrameAtOrAfter(t.lastFrame, 20);
  const fs::path out = Scratch("range_past_end");
  const Result r = Capture({"--size=64x48", "--fps=20", "--range=" + std::to_string(last) + "-" +
                            std::to_string(last + 5), "--out=" + out.string() + "/"});
  EXPECT_EQ(r.exitCode, 1) << r.errors;
  EXPECT_NE(r.errors.find("the demo ended at frame " + std::to_string(last) + " (" + std::to_string(t.lastFrame) +
                          " ms), before the end of --range"),
            std::string::npos)
      << r.errors;
  EXPECT_TRUE(fs::exists(out / AllFramesName(t.lastFrame)));  // what was drawn stays
}

// Segment videos in both containers, joined without re-encoding: the same decoded pictures as
// a single lossless capture, each segment starting on a key frame, with the sound once and as
// long as the pictures.
TEST_F(CaptureProgram, SegmentVideosJoinIntoTheSingleCapturesPictures) {
  NeedFfmpeg();
  const fs::path dir = Scratch("segment_videos");
  const std::vector<std::string> common = {"--size=64x48", "--fps=20", "--lossless=on"};
  std::vector<std::string> args = common;
  args.push_back("--out=" + (dir / "whole.mp4").string());
  const Result whole = Capture(args);
  ASSERT_EQ(whole.exitCode, 0) << whole.errors;

  const std::vector<std::pair<std::string, std::string>> parts = {
      {"0-599", "a.ts"}, {"600-1099", "b.ts"}, {"1100-", "c.ts"}};
  std::string list;
  for (const auto& [range, name] : parts) {
    args = common;
    args.push_back("--range=" + range);
    args.push_back("--out=" + (dir / name).string());
    const Result r = Capture(args);
    ASSERT_EQ(r.exitCode, 0) << range << ": " << r.errors;
    const fs::path first = dir / (name + ".first");
    ASSERT_EQ(Shell("ffprobe -v error -select_streams v:0 -read_intervals %+#1 -show_entries frame=key_frame,pict_type "
                    "-of default=noprint_wrappers=1 " + Quoted((dir / name).string()),
                    first),
              0);
    EXPECT_EQ(Text(first), "key_frame=1\npict_type=I\n") << name;
    EXPECT_FALSE(LengthsOf(dir / name).hasAudio) << name;
    list += (list.empty() ? "" : ",") + (dir / name).string();
  }
  const Result joined = Capture({"--join=" + list, "--out=" + (dir / "joined.mp4").string()});
  ASSERT_EQ(joined.exitCode, 0) << joined.errors;

  const std::vector<std::string> expected = DecodedFrameHashes(dir / "whole.mp4");
  const Timeline t = TimelineAt(20);
  EXPECT_EQ(expected.size(), FirstFrameAtOrAfter(t.lastFrame, 20) + 1);
  EXPECT_TRUE(DecodedFrameHashes(dir / "joined.mp4") == expected)
      << "the joined pictures differ from a single capture's";
  const StreamLengths lengths = LengthsOf(dir / "joined.mp4");
  EXPECT_TRUE(lengths.hasAudio);
  EXPECT_NEAR(lengths.videoSeconds, expected.size() / 20.0, 0.01);
  EXPECT_NEAR(lengths.audioSeconds, lengths.videoSeconds, 0.05);
}

TEST_F(CaptureProgram, JoiningAMissingSegmentIsSaidAndWritesNothing) {
  const fs::path dir = Scratch("join_missing");
  const Result r = Capture({"--join=" + (dir / "nowhere.mkv").string(), "--out=" + (dir / "all.mp4").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("cannot read the segment " + (dir / "nowhere.mkv").string()), std::string::npos) << r.errors;
  EXPECT_FALSE(fs::exists(dir / "all.mp4"));
}

// scripts/capture-parallel with two captures at once: one mp4 whose decoded pictures are a
// single lossless capture's, with the sound, and one progress bar for both segments.
TEST_F(CaptureProgram, TheParallelScriptMakesTheSingleCapturesVideo) {
  NeedFfmpeg();
  ASSERT_EQ(std::system("command -v parallel >/dev/null 2>&1"), 0)
      << "GNU parallel is not installed (scripts/deps installs it)";
  const char* source = std::getenv("QV_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "QV_SOURCE_DIR is not set";
  const fs::path dir = Scratch("parallel");
  const std::vector<std::string> common = {"--size=64x48", "--fps=20", "--lossless=on"};
  std::vector<std::string> args = common;
  args.push_back("--out=" + (dir / "single.mp4").string());
  const Result single = Capture(args);
  ASSERT_EQ(single.exitCode, 0) << single.errors;

  std::string command = Quoted(std::string(source) + "/scripts/capture-parallel") + " -j 2 --program=" +
                        Quoted(RuntimeDir() + "/quorvendalix-capture") + " --data=" + Quoted(RuntimeDir()) +
                        " --out=" + Quoted((dir / "parallel.mp4").string());
  for (const std::string& arg : common) command += " " + Quoted(arg);
  const fs::path log = dir / "script.txt";
  ASSERT_EQ(Shell(command, log), 0) << Text(log);
  const std::string said = Text(log);
  EXPECT_NE(said.find("2 segments"), std::string::npos) << said;
  // One bar: the lines count frames of both segments together, up to all of them.
  const uint64_t frames = FirstFrameAtOrAfter(TimelineAt(20).lastFrame, 20) + 1;
  EXPECT_NE(said.find("100%  " + std::to_string(frames) + "/"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(dir / "parallel.mp4.parts")) << "the segments were left behind";

  const std::vector<std::string> expected = DecodedFrameHashes(dir / "single.mp4");
  EXPECT_EQ(expected.size(), frames);
  EXPECT_TRUE(DecodedFrameHashes(dir / "parallel.mp4") == expected) << "the pictures differ from a single capture's";
  const StreamLengths lengths = LengthsOf(dir / "parallel.mp4");
  EXPECT_TRUE(lengths.hasAudio);
  EXPECT_NEAR(lengths.audioSeconds, lengths.videoSeconds, 0.05);

  // Across this machine (':') and another: a stand-in for ssh runs the other machine's
  // commands here, in a home folder of its own, so the data and its segment must travel by
  // GNU parallel's transfers (the job looks for the data only in its working folder there).
  ASSERT_EQ(std::system("command -v rsync >/dev/null 2>&1"), 0) << "rsync is needed by GNU parallel's transfers";
  const fs::path fakeSsh = dir / "fake-ssh";
  {
    std::ofstream script(fakeSsh);
    script << "#!/bin/bash\n"
              "while [ $# -gt 0 ]; do\n"
              "  case \"$1\" in -l|-p|-o|-i|-F|-S) shift 2 ;; -*) shift ;; *) break ;; esac\n"
              "done\n"
              "host=$1; shift; [ \"$1\" = -- ] && shift\n"
              "export HOME=" << Quoted((dir / "machine_").string()) << "\"$host\"\n"
              // sshd gives every session its login shell, and GNU parallel's remote side
              // runs the job with it; a CI runner may have none set here.
              "export SHELL=/bin/bash\n"
              "mkdir -p \"$HOME\" && cd \"$HOME\" && exec bash -c \"$*\"\n";
  }
  fs::permissions(fakeSsh, fs::perms::owner_all);
  command = "PARALLEL_SSH=" + Quoted(fakeSsh.string()) + " " +
            Quoted(std::string(source) + "/scripts/capture-parallel") +
            " -j 1 --sshlogin=:,beta --remote-program=" + Quoted(RuntimeDir() + "/quorvendalix-capture") +
            " --program=" + Quoted(RuntimeDir() + "/quorvendalix-capture") + " --data=" + Quoted(RuntimeDir()) +
            " --out=" + Quoted((dir / "machines.mp4").string());
  for (const std::string& arg : common) command += " " + Quoted(arg);
  ASSERT_EQ(Shell(command, log), 0) << Text(log);
  EXPECT_NE(Text(log).find("2 segments"), std::string::npos) << Text(log);
  EXPECT_TRUE(DecodedFrameHashes(dir / "machines.mp4") == expected) << "the pictures differ from a single capture's";
  const fs::path home = dir / "machine_beta";
  ASSERT_TRUE(fs::exists(home)) << "the other machine ran nothing";
  for (const auto& entry : fs::recursive_directory_iterator(home))
    EXPECT_FALSE(entry.is_regular_file()) << entry.path() << " was left on the other machine";
}

}  // namespace

namespace {

// The script's own mistakes end it before anything runs; a segment that fails is told with its
// log, and nothing is joined.
TEST_F(CaptureProgram, TheParallelScriptSaysWhatIsWrong) {
  ASSERT_EQ(std::system("command -v parallel >/dev/null 2>&1"), 0)
      << "GNU parallel is not installed (scripts/deps installs it)";
  const char* source = std::getenv("QV_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "QV_SOURCE_DIR is not set";
  const fs::path dir = Scratch("parallel_errors");
  const std::string script = Quoted(std::string(source) + "/scripts/capture-parallel") + " --program=" +
                             Quoted(RuntimeDir() + "/quorvendalix-capture") + " --data=" + Quoted(RuntimeDir());
  const std::string out = " --out=" + Quoted((dir / "x.mp4").string());
  struct Case {
    std::string args;
    int exitCode;
    const char* said;
  };
  const Case cases[] = {
      {"--bogus" + out, 2, "unknown argument '--bogus'"},
      {"-j 0" + out, 2, "-j wants a whole number from 1, not '0'"},
      {"--segments=x" + out, 2, "--segments wants a whole number"},
      {"--out=" + Quoted((dir / "x.webm").string()), 2, "--out wants FILE.mp4 or FILE.mkv"},
      {"--range=0-5" + out, 2, "--range=0-5 is chosen by this script"},
      {"--data=" + Quoted((dir / "nowhere").string()) + out, 2, "cannot read"},
      // Every capture refuses the size: both segments fail.
      {"-j 2 --size=15x16" + out, 1, "segment(s) failed (GNU parallel's status"},
  };
  for (const Case& c : cases) {
    const fs::path log = dir / "said.txt";
    EXPECT_EQ(Shell(script + " " + c.args, log), c.exitCode) << c.args << ": " << Text(log);
    EXPECT_NE(Text(log).find(c.said), std::string::npos) << c.args << ": " << Text(log);
    EXPECT_FALSE(fs::exists(dir / "x.mp4")) << c.args;
  }
  EXPECT_NE(Text(dir / "said.txt").find("--size wants WIDTHxHEIGHT"), std::string::npos)
      << "the failed segment's own reason is not shown: " << Text(dir / "said.txt");
}

}  // namespace

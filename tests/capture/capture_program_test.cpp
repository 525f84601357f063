// The capture program run as a viewer runs it, in the folder of the demo's data: what it
// writes, what the pictures show at chosen demo times, and how it fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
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
  const std::string line = "warning: music \"Quorvendalix.ogg\": Not supported music file.\n";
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
  EXPECT_NE(errors.find(std::string("the capture stopped before the demo's end: ") + c.told + " came after"),
            std::string::npos)
      << errors;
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
  const Timeline t = TimelineAt(20);
  const fs::path out = Scratch("gl_debug");
  const Result r = Capture({"--size=96x72", "--fps=20", "--out=" + out.string() + "/",
                            "--frames=" + std::to_string(t.lastFrame)},
                           RuntimeDir(), "QV_GL_DEBUG=1 QV_TIMING=1");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_NE(r.errors.find("timing: programs built during playback: 0\n"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("GL debug: on ("), std::string::npos) << r.errors;
  EXPECT_EQ(r.errors.find("GL error:"), std::string::npos) << r.errors;
  EXPECT_TRUE(fs::exists(out / ("frame_" + std::to_string(t.lastFrame) + ".png"))) << "the demo did not play to its end";
}

}  // namespace

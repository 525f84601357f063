// Reduced flashing on the real demo, rendered frame by frame at 60 fps through the capture's
// steady clock: the brightness of every frame across the first scene's white flash with its
// black strobe, and across the second scene's strobe. Without the option both flash far more
// than three times a second; with it, at most three times in any second, with at most half
// the swing, and the scenes change at the same frames.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/capture_run.h"
#include "capture/frame_schedule.h"
#include "demo/demo_options.h"
#include "demo/demo_state.h"
#include "demo/frame_state.h"
#include "test_env.h"

namespace {

constexpr int Fps = 60;
// The first scene's white rises from 9730 ms and its strobe runs from 11351 ms; the window
// starts just after 11283 ms, where the camera rushing past the bar brightens two frames
// (the scene's own picture, the same with and without the option).
constexpr uint32_t Scene1Render = 9730, Scene1Flash = 11300, Scene1End = 12973;
constexpr uint32_t Scene2Strobe = 12973 + 11351, Scene2StrobeEnd = 12973 + 12973;

struct Sample {
  uint32_t time;
  double brightness;  // mean luma of the frame, 0..1 (Rec. 709 weights on the stored values)
  int32_t part;
};

class BrightnessSink : public FrameSink {
 public:
  void Write(uint64_t, uint32_t timeMs, std::span<const uint8_t> bgra) override {
    double sum = 0;
    for (size_t i = 0; i + 3 < bgra.size(); i += 4)
      sum += 0.0722 * bgra[i] + 0.7152 * bgra[i + 1] + 0.2126 * bgra[i + 2];
    samples.push_back({timeMs, sum / (255.0 * static_cast<double>(bgra.size() / 4)), Demo.CurrentPart});
  }
  void Finish() override {}
  std::vector<Sample> samples;
};

// Brightness changes of at least 10% of the range, each the opposite of the one before
// (WCAG's "pair of opposing changes" makes one flash): their times and sizes.
struct Transition {
  uint32_t time;
  double size;
};
std::vector<Transition> Transitions(const std::vector<Sample>& samples, uint32_t from, uint32_t to) {
  std::vector<Transition> out;
  bool started = false;
  double extreme = 0;  // the brightest (or darkest) since the last transition
  int direction = 0;   // +1 rising, -1 falling, 0 not yet known
  for (const Sample& s : samples) {
    if (s.time < from || s.time >= to) continue;
    if (!started) {
      extreme = s.brightness;
      started = true;
      continue;
    }
    const double change = s.brightness - extreme;
    if (direction >= 0 && change <= -0.1) {
      out.push_back({s.time, -change});
      direction = -1;
      extreme = s.brightness;
    } else if (direction <= 0 && change >= 0.1) {
      out.push_back({s.time, change});
      direction = +1;
      extreme = s.brightness;
    } else if ((direction >= 0 && s.brightness > extreme) || (direction < 0 && s.brightness < extreme)) {
      extreme = s.brightness;  // still going the same way
    }
  }
  return out;
}

// The most flashes (pairs of transitions) that fall in any one second.
int MostFlashesInASecond(const std::vector<Transition>& transitions) {
  int most = 0;
  for (size_t i = 0; i < transitions.size(); ++i) {
    size_t j = i;
    while (j < transitions.size() && transitions[j].time < transitions[i].time + 1000) ++j;
    most = std::max(most, static_cast<int>(j - i) / 2);
  }
  return most;
}

double LargestSwing(const std::vector<Transition>& transitions) {
  double largest = 0;
  for (const Transition& t : transitions) largest = std::max(largest, t.size);
  return largest;
}

// One whole run of the demo in a child process: the demo's state starts as at program start
// in each run, as it does for a viewer.
std::vector<Sample> Render(bool reduceFlashing) {
  const char* dir = std::getenv("QV_RUNTIME_DIR");
  const std::string runtime = dir ? dir : ".";
  if (!std::filesystem::exists(runtime + "/Quorvendalix.zlr")) {
    ADD_FAILURE() << "no archive in " << runtime << " (build the demo first)";
    return {};
  }
  int channel[2];
  if (pipe(channel) != 0) {
    ADD_FAILURE() << "no pipe";
    return {};
  }
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    std::filesystem::current_path(runtime);
    CaptureOptions options;
    // The sink reads the demo's scene as each frame is written: that must happen before the
    // next frame renders, not on the writer thread while it does.
    options.SynchronousReadback = true;
    options.DataDir = runtime;  // the test program lies elsewhere
    options.Width = 160;
    options.Height = 120;
    options.Fps = Fps;
    options.Output = CaptureOutput::PngFolder;
    options.PostProcess = true;
    std::vector<FrameRequest> requests;
    for (uint32_t t = Scene1Render; t < Scene2StrobeEnd; t += 1000 / Fps) requests.push_back({t, std::to_string(t)});
    const FramePicks picks(requests, Fps);
    BrightnessSink sink;
    options.ReduceFlashing = reduceFlashing;
    ReduceFlashing = !reduceFlashing;  // the option, not what the globals held, decides
    const int result = RunCapture(options, picks, sink);
    const size_t bytes = sink.samples.size() * sizeof(Sample);
    size_t written = 0;
    while (result == 0 && written < bytes) {
      const ssize_t n = write(channel[1], reinterpret_cast<const char*>(sink.samples.data()) + written, bytes - written);
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    close(channel[1]);
    _exit(result);
  }
  close(channel[1]);
  std::vector<char> bytes;
  char buffer[65536];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the demo could not be rendered (see standard error), status " << status;
  std::vector<Sample> samples(bytes.size() / sizeof(Sample));
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(samples.size() * sizeof(Sample)),
            reinterpret_cast<char*>(samples.data()));
  return samples;
}

TEST(ReduceFlashing, FlashesAndStrobesAtMostThreeASecondAtHalfTheSwing) {
  const std::vector<Sample> plain = Render(false);
  const std::vector<Sample> calm = Render(true);
  ASSERT_FALSE(plain.empty());
  ASSERT_EQ(plain.size(), calm.size());
  if (std::getenv("QV_DUMP_BRIGHTNESS"))
    for (size_t i = 0; i < plain.size(); ++i)
      std::printf("%u %.3f %.3f\n", plain[i].time, plain[i].brightness, calm[i].brightness);

  struct Window {
    const char* name;
    uint32_t from, to;
  };
  for (const Window& w : {Window{"first scene: white flash and strobe", Scene1Flash, Scene1End},
                          Window{"second scene: strobe", Scene2Strobe, Scene2StrobeEnd}}) {
    SCOPED_TRACE(w.name);
    const std::vector<Transition> plainFlashes = Transitions(plain, w.from, w.to);
    const std::vector<Transition> calmFlashes = Transitions(calm, w.from, w.to);
    // The demo as made: the strobe flashes about twelve times a second.
    EXPECT_GT(MostFlashesInASecond(plainFlashes), 3);
    EXPECT_LE(MostFlashesInASecond(calmFlashes), 3) << [&] {
      std::string list;
      for (const Transition& t : calmFlashes) list += " " + std::to_string(t.time) + ":" + std::to_string(t.size);
      return "transitions (ms:size):" + list;
    }();
    EXPECT_LE(LargestSwing(calmFlashes), 0.55 * LargestSwing(plainFlashes));
  }
  // The timeline is the same: every frame belongs to the same scene in both runs.
  for (size_t i = 0; i < plain.size(); ++i) {
    ASSERT_EQ(plain[i].time, calm[i].time);
    ASSERT_EQ(plain[i].part, calm[i].part) << "at " << plain[i].time << " ms";
  }
}

}  // namespace

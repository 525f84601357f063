#include "engine/timing_report.h"

#include <algorithm>
#include <ctime>

namespace {

// Processor time of every thread of the process so far.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Spread {
  double median = 0, worst = 0;
  size_t worstAt = 0;  // index of the worst frame
};

// The spread of one measure (wall or processor time) over a scene's frames.
Spread SpreadOf(const TzelTimingReport::Frame* frames, size_t count, float TzelTimingReport::Frame::*measure) {
  Spread s;
  if (count == 0) return s;
  std::vector<float> values(count);
  for (size_t i = 0; i < count; ++i) values[i] = frames[i].*measure;
  const auto worst = std::max_element(values.begin(), values.end());
  s.worst = *worst;
  s.worstAt = static_cast<size_t>(worst - values.begin());
  std::sort(values.begin(), values.end());
  s.median = values[count / 2];
  return s;
}

// Records for a whole run of the demo on a fast machine (96 s at over 300 frames a second).
constexpr size_t ReservedFrames = 32768;
constexpr size_t ReservedScenes = 64;

}  // namespace

// The records are reserved before anything loads. Grown while the demo plays, they would be
// placed wherever the heap's top is at that moment and, living across a --loop reload, hold
// all the heap below them: the next run's blocks would then land on the free pages the last
// run dirtied. At this size the frames get pages of their own, resident as they are written.
TzelTimingReport::TzelTimingReport() {
  frames_.reserve(ReservedFrames);
  scenes_.reserve(ReservedScenes);
}

void TzelTimingReport::FrameBegins(uint32_t programsBuilt) {
  if (playing_) return;
  playing_ = true;
  programsAtStart_ = programsNow_ = programsBuilt;
  RestartClocks();
}

void TzelTimingReport::RestartClocks() {
  lastPresent_ = std::chrono::steady_clock::now();
  lastCpuMs_ = ProcessCpuMs();
}

void TzelTimingReport::StartAgain() {
  scenes_.clear();
  frames_.clear();
  pendingScene_ = true;
  playing_ = false;
}

void TzelTimingReport::FramePresented(uint32_t demoTime, uint32_t programsBuilt) {
  const auto now = std::chrono::steady_clock::now();
  const double cpuNow = ProcessCpuMs();
  const double ms = playing_ ? std::chrono::duration<double, std::milli>(now - lastPresent_).count() : 0.0;
  const double cpuMs = playing_ ? cpuNow - lastCpuMs_ : 0.0;
  lastPresent_ = now;
  lastCpuMs_ = cpuNow;
  FrameDrawn(demoTime, ms, programsBuilt, cpuMs, QvLastFrameDeviceCounts());
}

void TzelTimingReport::FrameDrawn(uint32_t demoTime, double frameMs, uint32_t programsBuilt, double cpuMs,
                                  const QvDeviceCounts& counts) {
  if (pendingScene_ || scenes_.empty()) {
    scenes_.push_back(Scene{demoTime, demoTime, 0, frames_.size(), {}});
    pendingScene_ = false;
  }
  Scene& scene = scenes_.back();
  scene.last = demoTime;
  scene.frames += 1;
  scene.work.programSwitches += counts.programSwitches;
  scene.work.textureBinds += counts.textureBinds;
  scene.work.bufferBinds += counts.bufferBinds;
  scene.work.targetBinds += counts.targetBinds;
  scene.work.uniformUploads += counts.uniformUploads;
  scene.work.stateSends += counts.stateSends;
  scene.work.draws += counts.draws;
  frames_.push_back(Frame{static_cast<float>(frameMs), static_cast<float>(cpuMs), demoTime});
  programsNow_ = std::max(programsNow_, programsBuilt);
}

void TzelTimingReport::Print(std::FILE* out) const {
  std::fprintf(out, "timing: scene  starts (demo ms)  frames  frames/s  median ms  worst ms\n");
  for (size_t i = 0; i < scenes_.size(); ++i) {
    const Scene& s = scenes_[i];
    // A scene's time runs until the next one starts (the last one: until its last frame).
    const uint32_t end = i + 1 < scenes_.size() ? scenes_[i + 1].start : s.last;
    const double seconds = (end - s.start) / 1000.0;
    const Spread wall = SpreadOf(frames_.data() + s.firstFrame, s.frames, &Frame::wallMs);
    std::fprintf(out, "timing: %5zu  %17u  %6u  %8.1f  %9.1f  %8.1f\n", i + 1, s.start, s.frames,
                 seconds > 0 ? s.frames / seconds : 0.0, wall.median, wall.worst);
  }
  // The same frames by processor time, and where each scene's worst frames were.
  std::fprintf(out, "timing: scene  worst at (demo ms)  cpu median ms  cpu worst ms  cpu worst at\n");
  for (size_t i = 0; i < scenes_.size(); ++i) {
    const Scene& s = scenes_[i];
    const Frame* frames = frames_.data() + s.firstFrame;
    const Spread wall = SpreadOf(frames, s.frames, &Frame::wallMs), cpu = SpreadOf(frames, s.frames, &Frame::cpuMs);
    const auto at = [&](const Spread& spread) { return s.frames == 0 ? 0u : frames[spread.worstAt].demoTime; };
    std::fprintf(out, "timing: %5zu  %18u  %13.1f  %12.1f  %12u\n", i + 1, at(wall), cpu.median, cpu.worst, at(cpu));
  }
  // What the device handed the driver, per frame on average: the work, whatever the machine.
  std::fprintf(out, "timing: scene  per frame: programs  textures  buffers  targets  uniforms  states   draws\n");
  for (size_t i = 0; i < scenes_.size(); ++i) {
    const Scene& s = scenes_[i];
    const double n = s.frames > 0 ? s.frames : 1;
    const QvDeviceCounts& w = s.work;
    std::fprintf(out, "timing: %5zu  %19.1f  %8.1f  %7.1f  %7.1f  %8.1f  %6.1f  %6.1f\n", i + 1, w.programSwitches / n,
                 w.textureBinds / n, w.bufferBinds / n, w.targetBinds / n, w.uniformUploads / n, w.stateSends / n,
                 w.draws / n);
  }
  if (!scenes_.empty()) std::fprintf(out, "timing: last frame at %u ms\n", scenes_.back().last);
  if (playing_) std::fprintf(out, "timing: programs built during playback: %u\n", programsNow_ - programsAtStart_);
}

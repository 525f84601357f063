#include "engine/timing_report.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

Spread SpreadOf(const std::vector<float>& values) {
  Spread s;
  if (values.empty()) return s;
  std::vector<float> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  s.median = sorted[sorted.size() / 2];
  const auto worst = std::max_element(values.begin(), values.end());
  s.worst = *worst;
  s.worstAt = static_cast<size_t>(worst - values.begin());
  return s;
}

}  // namespace

bool TzelTimingReport::RequestedByEnvironment() {
  const char* value = std::getenv("QV_TIMING");
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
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

void TzelTimingReport::FramePresented(uint32_t demoTime, uint32_t programsBuilt) {
  const auto now = std::chrono::steady_clock::now();
  const double cpuNow = ProcessCpuMs();
  const double ms = playing_ ? std::chrono::duration<double, std::milli>(now - lastPresent_).count() : 0.0;
  const double cpuMs = playing_ ? cpuNow - lastCpuMs_ : 0.0;
  lastPresent_ = now;
  lastCpuMs_ = cpuNow;
  FrameDrawn(demoTime, ms, programsBuilt, cpuMs);
}

void TzelTimingReport::FrameDrawn(uint32_t demoTime, double frameMs, uint32_t programsBuilt, double cpuMs) {
  if (pendingScene_ || scenes_.empty()) {
    scenes_.push_back(Scene{demoTime, demoTime, 0, {}, {}, {}});
    pendingScene_ = false;
  }
  scenes_.back().last = demoTime;
  scenes_.back().frames += 1;
  scenes_.back().frameMs.push_back(static_cast<float>(frameMs));
  scenes_.back().cpuMs.push_back(static_cast<float>(cpuMs));
  scenes_.back().times.push_back(demoTime);
  programsNow_ = std::max(programsNow_, programsBuilt);
}

void TzelTimingReport::Print(std::FILE* out) const {
  std::fprintf(out, "timing: scene  starts (demo ms)  frames  frames/s  median ms  worst ms\n");
  for (size_t i = 0; i < scenes_.size(); ++i) {
    const Scene& s = scenes_[i];
    // A scene's time runs until the next one starts (the last one: until its last frame).
    const uint32_t end = i + 1 < scenes_.size() ? scenes_[i + 1].start : s.last;
    const double seconds = (end - s.start) / 1000.0;
    const Spread wall = SpreadOf(s.frameMs);
    std::fprintf(out, "timing: %5zu  %17u  %6u  %8.1f  %9.1f  %8.1f\n", i + 1, s.start, s.frames,
                 seconds > 0 ? s.frames / seconds : 0.0, wall.median, wall.worst);
  }
  // The same frames by processor time, and where each scene's worst frames were.
  std::fprintf(out, "timing: scene  worst at (demo ms)  cpu median ms  cpu worst ms  cpu worst at\n");
  for (size_t i = 0; i < scenes_.size(); ++i) {
    const Scene& s = scenes_[i];
    const Spread wall = SpreadOf(s.frameMs), cpu = SpreadOf(s.cpuMs);
    const auto at = [&s](const Spread& spread) { return s.times.empty() ? 0u : s.times[spread.worstAt]; };
    std::fprintf(out, "timing: %5zu  %18u  %13.1f  %12.1f  %12u\n", i + 1, at(wall), cpu.median, cpu.worst, at(cpu));
  }
  if (!scenes_.empty()) std::fprintf(out, "timing: last frame at %u ms\n", scenes_.back().last);
  if (playing_) std::fprintf(out, "timing: programs built during playback: %u\n", programsNow_ - programsAtStart_);
}

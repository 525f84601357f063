#include "engine/timing_report.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

bool TzelTimingReport::RequestedByEnvironment() {
  const char* value = std::getenv("QV_TIMING");
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

void TzelTimingReport::FrameBegins(uint32_t programsBuilt) {
  if (playing_) return;
  playing_ = true;
  programsAtStart_ = programsNow_ = programsBuilt;
  lastPresent_ = std::chrono::steady_clock::now();
}

void TzelTimingReport::FramePresented(uint32_t demoTime, uint32_t programsBuilt) {
  const auto now = std::chrono::steady_clock::now();
  const double ms = playing_ ? std::chrono::duration<double, std::milli>(now - lastPresent_).count() : 0.0;
  lastPresent_ = now;
  FrameDrawn(demoTime, ms, programsBuilt);
}

void TzelTimingReport::FrameDrawn(uint32_t demoTime, double frameMs, uint32_t programsBuilt) {
  if (pendingScene_ || scenes_.empty()) {
    scenes_.push_back(Scene{demoTime, demoTime, 0, {}});
    pendingScene_ = false;
  }
  scenes_.back().last = demoTime;
  scenes_.back().frames += 1;
  scenes_.back().frameMs.push_back(static_cast<float>(frameMs));
  programsNow_ = std::max(programsNow_, programsBuilt);
}

void TzelTimingReport::Print(std::FILE* out) const {
  std::fprintf(out, "timing: scene  starts (demo ms)  frames  frames/s  median ms  worst ms\n");
  for (size_t i = 0; i < scenes_.size(); ++i) {
    const Scene& s = scenes_[i];
    // A scene's time runs until the next one starts (the last one: until its last frame).
    const uint32_t end = i + 1 < scenes_.size() ? scenes_[i + 1].start : s.last;
    const double seconds = (end - s.start) / 1000.0;
    std::vector<float> sorted = s.frameMs;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    const double worst = sorted.empty() ? 0.0 : sorted.back();
    std::fprintf(out, "timing: %5zu  %17u  %6u  %8.1f  %9.1f  %8.1f\n", i + 1, s.start, s.frames,
                 seconds > 0 ? s.frames / seconds : 0.0, median, worst);
  }
  if (!scenes_.empty()) std::fprintf(out, "timing: last frame at %u ms\n", scenes_.back().last);
  if (playing_) std::fprintf(out, "timing: programs built during playback: %u\n", programsNow_ - programsAtStart_);
}

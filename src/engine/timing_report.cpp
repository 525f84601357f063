#include "engine/timing_report.h"

#include <cstdlib>
#include <cstring>

bool TzelTimingReport::RequestedByEnvironment() {
  const char* value = std::getenv("QV_TIMING");
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

void TzelTimingReport::FrameDrawn(uint32_t demoTime) {
  if (pendingScene_ || scenes_.empty()) {
    scenes_.push_back(Scene{demoTime, demoTime, 0});
    pendingScene_ = false;
  }
  scenes_.back().last = demoTime;
  scenes_.back().frames += 1;
}

void TzelTimingReport::Print(std::FILE* out) const {
  std::fprintf(out, "timing: scene  starts (demo ms)  frames  frames/s\n");
  for (size_t i = 0; i < scenes_.size(); ++i) {
    const Scene& s = scenes_[i];
    // A scene's time runs until the next one starts (the last one: until its last frame).
    const uint32_t end = i + 1 < scenes_.size() ? scenes_[i + 1].start : s.last;
    const double seconds = (end - s.start) / 1000.0;
    std::fprintf(out, "timing: %5zu  %17u  %6u  %8.1f\n", i + 1, s.start, s.frames,
                 seconds > 0 ? s.frames / seconds : 0.0);
  }
  if (!scenes_.empty()) std::fprintf(out, "timing: last frame at %u ms\n", scenes_.back().last);
}

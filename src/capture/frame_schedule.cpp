/*
 * Converts between frame numbers and demo milliseconds, and decides from that which frames a run
 * saves and draws. FramePicks turns requested times into frames once, in its constructor, so later
 * questions are lookups in an ordered map. WrittenFrames goes by the frame range when one is set
 * and otherwise asks FramePicks.
 */
#include "capture/frame_schedule.h"

#include <cstdio>

uint32_t FrameTimeMs(uint64_t frame, int fps) {
  // fps must be above zero, as it divides. Adding half the divisor rounds halves up: frame 1 at 16
  // fps is 62.5 ms, and 2016 / 32 gives 63.
  const uint64_t rate = static_cast<uint64_t>(fps);
  return static_cast<uint32_t>((frame * 2000 + rate) / (2 * rate));
}

uint64_t FirstFrameAtOrAfter(uint32_t timeMs, int fps) {
  // Start near the answer and step to it exactly: the rounding moves it by at most one.
  uint64_t frame = static_cast<uint64_t>(timeMs) * static_cast<uint64_t>(fps) / 1000;
  while (frame > 0 && FrameTimeMs(frame - 1, fps) >= timeMs) --frame;
  while (FrameTimeMs(frame, fps) < timeMs) ++frame;
  return frame;
}

FramePicks::FramePicks(const std::vector<FrameRequest>& requests, int fps) {
  for (const FrameRequest& request : requests) picks_[FirstFrameAtOrAfter(request.TimeMs, fps)].push_back(request.Label);
}

const std::vector<std::string>& FramePicks::LabelsOf(uint64_t frame) const {
  static const std::vector<std::string> none;
  auto it = picks_.find(frame);
  return it == picks_.end() ? none : it->second;
}

std::vector<std::string> FramePicks::LabelsAfter(uint64_t frame) const {
  std::vector<std::string> labels;
  for (auto it = picks_.upper_bound(frame); it != picks_.end(); ++it)
    labels.insert(labels.end(), it->second.begin(), it->second.end());
  return labels;
}

std::optional<uint64_t> FramePicks::NextAtOrAfter(uint64_t frame) const {
  if (AllFrames()) return frame;
  auto it = picks_.lower_bound(frame);
  if (it == picks_.end()) return std::nullopt;
  return it->first;
}

bool WrittenFrames::Wanted(uint64_t frame) const {
  if (options.Ranged) return frame >= options.RangeFirst && (options.RangeToEnd || frame <= options.RangeLast);
  return picks.Wanted(frame);
}

bool WrittenFrames::DrawingSkipped(uint64_t frame) const {
  // Adding leadIn here avoids RangeFirst - leadIn, which could wrap below zero. With leadIn 2 and
  // RangeFirst 10, frame 7 is skipped and frame 8 drawn.
  if (options.Ranged) return frame + leadIn < options.RangeFirst;
  // Past the last pick (one after the demo's end) nothing is left to draw for.
  const std::optional<uint64_t> next = picks.NextAtOrAfter(frame);
  return !next || frame + leadIn < *next;
}

std::string AllFramesName(uint32_t timeMs) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06u.png", static_cast<unsigned>(timeMs));
  return name;
}

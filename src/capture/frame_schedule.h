// The capture's steady clock: frame k shows demo time round(k * 1000 / fps) ms (halves
// round up), the frames that --frames asks for, and which frames a run draws.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "capture/capture_options.h"

uint32_t FrameTimeMs(uint64_t frame, int fps);

// The first frame whose demo time is at or after timeMs.
uint64_t FirstFrameAtOrAfter(uint32_t timeMs, int fps);

// Which frames to save and under which names.
class FramePicks {
 public:
  // No requests: every frame is wanted.
  FramePicks(const std::vector<FrameRequest>& requests, int fps);

  bool AllFrames() const { return picks_.empty(); }
  bool Wanted(uint64_t frame) const { return AllFrames() || picks_.count(frame) != 0; }
  // The labels of a picked frame (several requests may fall on one frame).
  const std::vector<std::string>& LabelsOf(uint64_t frame) const;
  // The last frame asked for; only meaningful when !AllFrames().
  uint64_t LastFrame() const { return picks_.empty() ? 0 : picks_.rbegin()->first; }
  // The labels of every pick after `frame`: what is missing when the demo ends there.
  std::vector<std::string> LabelsAfter(uint64_t frame) const;
  // The first picked frame at or after `frame`; nullopt when none is (and with every frame
  // wanted, `frame` itself).
  std::optional<uint64_t> NextAtOrAfter(uint64_t frame) const;

 private:
  std::map<uint64_t, std::vector<std::string>> picks_;
};

// The frames a run writes (--range, --frames, or every frame), and which of the frames before
// them it draws. What a frame draws can still show `leadIn` frames later, so a frame is drawn
// only when a written one is at most that far ahead; the others are stepped through (their
// updates and render calls run) without drawing.
struct WrittenFrames {
  const CaptureOptions& options;
  const FramePicks& picks;
  uint64_t leadIn;

  bool Wanted(uint64_t frame) const;
  // Whether the run ends where the demo ends, rather than after a last frame asked for.
  bool ToTheEnd() const { return options.Ranged ? options.RangeToEnd : picks.AllFrames(); }
  uint64_t LastFrame() const { return options.Ranged ? options.RangeLast : picks.LastFrame(); }
  bool DrawingSkipped(uint64_t frame) const;
};

// The file name of a frame saved without --frames: its demo time, six digits or more.
std::string AllFramesName(uint32_t timeMs);

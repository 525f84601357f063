// A stereo buffer that voices are added into.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "dsp.h"

namespace compose {

// Pan weights computed once per voice, for voices that add many samples at one pan.
struct PanGains {
  explicit PanGains(float pan) {
    const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
    left = static_cast<float>(std::cos(angle));
    right = static_cast<float>(std::sin(angle));
  }
  float left, right;
};

struct Track {
  explicit Track(std::size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
  std::size_t Frames() const { return left.size(); }

  void Add(std::size_t frame, float value, const PanGains& pan) {
    if (frame >= left.size()) return;
    left[frame] += value * pan.left;
    right[frame] += value * pan.right;
  }
  void AddStereo(std::size_t frame, float l, float r) {
    if (frame >= left.size()) return;
    left[frame] += l;
    right[frame] += r;
  }
  void Mix(const Track& other, float gain) {
    for (std::size_t i = 0; i < left.size() && i < other.left.size(); ++i) {
      left[i] += other.left[i] * gain;
      right[i] += other.right[i] * gain;
    }
  }

  std::vector<float> left, right;
};

inline std::size_t FrameAt(double seconds) {
  return seconds <= 0 ? 0 : static_cast<std::size_t>(std::llround(seconds * kRate));
}

}  // namespace compose

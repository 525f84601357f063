/*
 * Processes whole tracks after their notes are rendered. Reverb feeds a mono sum through parallel
 * combs and then serial all-passes, and returns only the wet signal for the caller to mix in. The
 * delay and the gain curve change the given track in place. DuckCurve builds a curve from kick
 * times that ApplyCurve can then multiply onto several tracks, and no state survives a call.
 */
#include "effects.h"

#include <algorithm>

namespace compose {
namespace {

// A feedback delay line whose delay equals the buffer length, which must be at least 1 because
// Process reads before it checks the index.
class Comb {
 public:
  explicit Comb(std::size_t length) : buffer_(length, 0.0f) {}
  float Process(float x, float feedback, float damp) {
    const float y = buffer_[index_];
    // This low pass sits inside the loop, so high frequencies lose more on every pass; a damp of 0
    // turns it off.
    store_ = y * (1.0f - damp) + store_ * damp;
    buffer_[index_] = x + store_ * feedback;
    if (++index_ == buffer_.size()) index_ = 0;
    return y;
  }

 private:
  std::vector<float> buffer_;
  std::size_t index_ = 0;
  float store_ = 0.0f;
};

class AllPass {
 public:
  explicit AllPass(std::size_t length) : buffer_(length, 0.0f) {}
  float Process(float x) {
    const float delayed = buffer_[index_];
    buffer_[index_] = x + delayed * 0.5f;
    if (++index_ == buffer_.size()) index_ = 0;
    // An impulse of 1 leaves as -1 at once, then as 1 after one buffer length and 0.5 after two.
    return delayed - x;
  }

 private:
  std::vector<float> buffer_;
  std::size_t index_ = 0;
};

constexpr std::size_t kCombLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::size_t kAllPassLengths[] = {556, 441, 341, 225};
constexpr std::size_t kStereoSpread = 23;

// The output must already be as long as the input, since it is written by index.
void ReverbSide(const std::vector<float>& in, std::vector<float>& out, std::size_t spread, float feedback,
                float damp) {
  std::vector<Comb> combs;
  std::vector<AllPass> passes;
  for (std::size_t length : kCombLengths) combs.emplace_back(length + spread);
  for (std::size_t length : kAllPassLengths) passes.emplace_back(length + spread);
  for (std::size_t i = 0; i < in.size(); ++i) {
    // Offsets the gain of the combs: at a feedback of 0.91 each raises a steady input about 11
    // times, and eight of them are summed.
    const float x = in[i] * 0.015f;
    float sum = 0.0f;
    for (Comb& comb : combs) sum += comb.Process(x, feedback, damp);
    for (AllPass& pass : passes) sum = pass.Process(sum);
    out[i] = sum;
  }
}

}  // namespace

Track Reverb(const Track& input, double roomSize, double damping) {
  Track wet(input.Frames());
  // Room sizes from 0 to 1 give 0.70 to 0.98. The feedback must stay below 1 or the combs would
  // never die away.
  const float feedback = static_cast<float>(0.7 + 0.28 * roomSize);
  const float damp = static_cast<float>(damping * 0.4);
  // Both sides hear the mono sum; their different lengths spread it.
  std::vector<float> mono(input.Frames());
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = input.left[i] + input.right[i];
  ReverbSide(mono, wet.left, 0, feedback, damp);
  ReverbSide(mono, wet.right, kStereoSpread, feedback, damp);
  return wet;
}

void PingPongDelay(Track& track, double delaySeconds, double feedback, double mix) {
  const std::size_t delay = FrameAt(delaySeconds);
  // Empty lines could not be indexed below.
  if (delay == 0) return;
  std::vector<float> lineL(delay, 0.0f), lineR(delay, 0.0f);
  const auto fb = static_cast<float>(feedback), wet = static_cast<float>(mix);
  OnePole toneL, toneR;
  toneL.SetCutoff(3500.0);
  toneR.SetCutoff(3500.0);
  for (std::size_t i = 0, k = 0; i < track.Frames(); ++i) {
    // Both slots are read before they are overwritten, which makes the delay exactly `delay`
    // frames. The right line gets no direct input, so echoes start on the left and then alternate.
    const float outL = lineL[k], outR = lineR[k];
    // The left input feeds the left line; each side's echo feeds the other side.
    lineL[k] = toneL.Process(0.5f * (track.left[i] + track.right[i]) + outR * fb);
    lineR[k] = toneR.Process(outL * fb);
    track.left[i] += outL * wet;
    track.right[i] += outR * wet;
    if (++k == delay) k = 0;
  }
}

std::vector<float> DuckCurve(std::size_t frames, const std::vector<double>& kickTimes, double depth,
                             double recover) {
  std::vector<float> curve(frames, 1.0f);
  const std::size_t span = FrameAt(recover);
  for (double time : kickTimes) {
    const std::size_t start = FrameAt(time);
    // A span of zero skips the loop, and with it the division by span.
    for (std::size_t i = 0; i < span && start + i < frames; ++i) {
      const double t = static_cast<double>(i) / span;
      // A short fall into the dip keeps it click-free, then a smooth climb back.
      const double dip = i < 64 ? i / 64.0 : 1.0;
      // With a depth of 0.6, the gain is near 0.4 just after the fall and 1 - 0.6 * 0.25 = 0.85
      // halfway through the recovery.
      const double gain = 1.0 - depth * dip * (1.0 - t) * (1.0 - t);
      // Where kicks overlap the deeper dip wins; multiplying them would duck further than `depth`.
      curve[start + i] = std::min(curve[start + i], static_cast<float>(gain));
    }
  }
  return curve;
}

void ApplyCurve(Track& track, const std::vector<float>& curve) {
  for (std::size_t i = 0; i < track.Frames() && i < curve.size(); ++i) {
    track.left[i] *= curve[i];
    track.right[i] *= curve[i];
  }
}

}  // namespace compose

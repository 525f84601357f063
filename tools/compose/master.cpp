/*
 * Measures the mix, scales it by the decibel difference to the target, limits it and measures
 * again, correcting the gain for what the limiter took away.
 */
#include "master.h"

#include <cmath>

#include "limiter.h"
#include "loudness.h"

namespace compose {

MasterResult Master(Track& mix, double targetLufs, float ceiling) {
  MasterResult result{0.0, 0.0f, 1.0};
  const double raw = IntegratedLoudness(mix.left, mix.right, kRate);
  if (!std::isfinite(raw)) return result;  // silence stays silence
  result.gain = std::pow(10.0, (targetLufs - raw) / 20.0);
  Track out;
  for (int pass = 0; pass < 4; ++pass) {
    // Each pass starts from the untouched mix, so limiting is not applied on top of earlier
    // limiting.
    out = mix;
    for (std::size_t i = 0; i < out.Frames(); ++i) {
      out.left[i] *= static_cast<float>(result.gain);
      out.right[i] *= static_cast<float>(result.gain);
    }
    Limit(out.left, out.right, ceiling, kRate);
    result.loudness = IntegratedLoudness(out.left, out.right, kRate);
    if (std::fabs(result.loudness - targetLufs) < 0.05) break;
    // Landing 1 dB too low multiplies the gain by about 1.122.
    result.gain *= std::pow(10.0, (targetLufs - result.loudness) / 20.0);
  }
  mix = std::move(out);
  result.peak = Peak(mix.left, mix.right);
  return result;
}

}  // namespace compose

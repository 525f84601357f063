/*
 * Each side runs through two filters in series, its squared output is averaged over 100 ms
 * quarters, and four neighbouring quarters of both sides make one block. Two gating passes then
 * choose the blocks whose mean becomes the result. All averaging happens on power; decibels serve
 * only for the thresholds and the returned value.
 */
#include "loudness.h"

#include <cmath>
#include <numbers>

namespace compose {
namespace {

// Coefficients are already divided by a0. `z1` and `z2` carry the signal's history, so each
// channel needs its own instance, fed in order. `z1` is updated first because it needs the old
// `z2`.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0, z2 = 0;
  double Process(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two K-weighting stages (a high shelf for the head, then a high pass), designed for any
// sample rate from their analogue prototypes.
Biquad ShelfStage(double rate) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  const double k = std::tan(std::numbers::pi * f0 / rate);
  const double vh = std::pow(10.0, gainDb / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad HighPassStage(double rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(std::numbers::pi * f0 / rate);
  const double a0 = 1.0 + k / q + k * k;
  return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// Mean square of the K-weighted signal over each 100 ms quarter block.
std::vector<double> QuarterBlockPower(const std::vector<float>& samples, double rate, std::size_t quarter) {
  Biquad shelf = ShelfStage(rate), highPass = HighPassStage(rate);
  // Integer division drops an unfinished last quarter: with a quarter of 4410, 10000 samples give
  // two quarters and the last 1180 are not read.
  std::vector<double> power(samples.size() / quarter, 0.0);
  for (std::size_t i = 0; i < power.size() * quarter; ++i) {
    const double y = highPass.Process(shelf.Process(samples[i]));
    power[i / quarter] += y * y;
  }
  for (double& p : power) p /= static_cast<double>(quarter);
  return power;
}

double ToLufs(double power) { return -0.691 + 10.0 * std::log10(power); }

}  // namespace

double IntegratedLoudness(const std::vector<float>& left, const std::vector<float>& right, double rate) {
  const auto quarter = static_cast<std::size_t>(std::lround(rate * 0.1));
  const std::vector<double> l = QuarterBlockPower(left, rate, quarter);
  const std::vector<double> r = QuarterBlockPower(right, rate, quarter);
  std::vector<double> blocks;
  // Blocks start one quarter apart, so ten quarters give seven blocks; fewer than four give none.
  for (std::size_t i = 0; i + 4 <= l.size() && i + 4 <= r.size(); ++i) {
    double sum = 0.0;
    for (std::size_t k = i; k < i + 4; ++k) sum += l[k] + r[k];
    blocks.push_back(sum / 4.0);
  }
  auto gatedMean = [&](double threshold) {
    double sum = 0.0;
    std::size_t count = 0;
    for (double z : blocks) {
      // Testing for zero first keeps digital silence away from the logarithm.
      if (z > 0.0 && ToLufs(z) > threshold) {
        sum += z;
        ++count;
      }
    }
    return count ? sum / static_cast<double>(count) : 0.0;
  };
  const double absolute = gatedMean(-70.0);
  if (absolute <= 0.0) return -HUGE_VAL;
  // The second threshold follows from the first mean: -20 LUFS sets it at -30.
  const double gated = gatedMean(ToLufs(absolute) - 10.0);
  return gated > 0.0 ? ToLufs(gated) : -HUGE_VAL;
}

}  // namespace compose

#include "limiter.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace compose {

void Limit(std::vector<float>& left, std::vector<float>& right, float ceiling, double rate) {
  const std::size_t n = std::min(left.size(), right.size());
  const auto window = static_cast<std::size_t>(rate * 0.003);  // look-ahead and attack
  // The gain each sample needs on its own.
  std::vector<float> need(n);
  for (std::size_t i = 0; i < n; ++i) {
    const float peak = std::max(std::fabs(left[i]), std::fabs(right[i]));
    need[i] = peak > ceiling ? ceiling / peak : 1.0f;
  }
  // The least gain needed within the next `window` samples (sliding minimum).
  std::vector<float> ahead(n);
  std::deque<std::size_t> order;
  for (std::size_t j = n; j-- > 0;) {
    while (!order.empty() && need[order.back()] >= need[j]) order.pop_back();
    order.push_back(j);
    if (order.front() >= j + window) order.pop_front();
    ahead[j] = need[order.front()];
  }
  // Instant fall, slow rise back to unity.
  const double release = 1.0 - std::exp(-1.0 / (0.12 * rate));
  double held = 1.0;
  for (std::size_t i = 0; i < n; ++i) {
    held = std::min<double>(ahead[i], held + (1.0 - held) * release);
    ahead[i] = static_cast<float>(held);
  }
  // Averaging over the window smooths the fall; every value averaged lies at or below
  // the gain this sample needs, so the average does too.
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    sum += ahead[i];
    if (i >= window) sum -= ahead[i - window];
    const double count = static_cast<double>(std::min(i + 1, window));
    const auto gain = static_cast<float>(std::min<double>(sum / count, need[i]));
    // The clamp only catches the last bit of float rounding at the ceiling itself.
    left[i] = std::clamp(left[i] * gain, -ceiling, ceiling);
    right[i] = std::clamp(right[i] * gain, -ceiling, ceiling);
  }
}

float Peak(const std::vector<float>& left, const std::vector<float>& right) {
  float peak = 0.0f;
  for (float x : left) peak = std::max(peak, std::fabs(x));
  for (float x : right) peak = std::max(peak, std::fabs(x));
  return peak;
}

}  // namespace compose

// A look-ahead peak limiter over a whole stereo signal: the gain falls smoothly before a peak
// so that no sample leaves [-ceiling, ceiling], and recovers slowly after it.
#pragma once

#include <vector>

namespace compose {

void Limit(std::vector<float>& left, std::vector<float>& right, float ceiling, double rate);

// Largest absolute sample of both sides.
float Peak(const std::vector<float>& left, const std::vector<float>& right);

}  // namespace compose

// Integrated loudness after ITU-R BS.1770: K-weighting, 400 ms blocks overlapping by 75 %,
// an absolute gate at -70 LUFS and a relative gate 10 LU under the ungated level.
#pragma once

#include <vector>

namespace compose {

// Loudness in LUFS of a stereo signal at `rate` Hz; -inf (as -HUGE_VAL) for silence or
// signals shorter than one block.
double IntegratedLoudness(const std::vector<float>& left, const std::vector<float>& right, double rate);

}  // namespace compose

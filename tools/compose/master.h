// Brings the mix to its loudness target without letting any sample reach full scale.
#pragma once

#include "track.h"

namespace compose {

struct MasterResult {
  double loudness;  // LUFS after limiting
  float peak;       // largest absolute sample
  double gain;      // gain applied before the limiter
};

// Scales `mix` so that its integrated loudness lands on `targetLufs` and limits the peaks to
// `ceiling`; since limiting lowers the loudness a little, the gain is refined a few times.
MasterResult Master(Track& mix, double targetLufs, float ceiling);

}  // namespace compose

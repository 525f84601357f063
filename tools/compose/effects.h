// Effects over whole tracks: a plate-like reverb, a ping-pong delay and kick ducking.
#pragma once

#include <vector>

#include "track.h"

namespace compose {

// Parallel damped comb filters into series all-passes, one bank per side with slightly
// different lengths for width. Returns only the wet signal.
Track Reverb(const Track& input, double roomSize, double damping);

// Echoes bouncing between the sides every `delaySeconds`; added onto the track.
void PingPongDelay(Track& track, double delaySeconds, double feedback, double mix);

// Gain curve that dips by `depth` at every kick and recovers over `recover` seconds,
// so pads and bass make room for the kick.
std::vector<float> DuckCurve(std::size_t frames, const std::vector<double>& kickTimes, double depth,
                             double recover);
void ApplyCurve(Track& track, const std::vector<float>& curve);

}  // namespace compose

// The drum kit: every sound is made from sine sweeps and filtered noise.
#pragma once

#include <cstdint>

#include "track.h"

namespace compose {

// Per-sample factor of an exponential decay that falls by 60 dB in `seconds`.
inline double DecayFactor(double seconds) { return std::exp(-6.9077552789821 / (seconds * kRate)); }

void Kick(Track& out, double at, float gain);
// A deep sine impact under the big changes.
void Boom(Track& out, double at, float gain);
void Snare(Track& out, double at, float gain, std::uint32_t seed, float pan = 0.0f);
void Clap(Track& out, double at, float gain, std::uint32_t seed);
// Closed hat with a short `decay` (seconds), open hat with a long one.
void Hat(Track& out, double at, float gain, double decay, std::uint32_t seed, float pan);
void Crash(Track& out, double at, float gain, std::uint32_t seed);

}  // namespace compose

// The tonal voices: pad, bass, pluck, bell, stab, lead, and the noise sweeps.
#pragma once

#include <cstdint>
#include <vector>

#include "track.h"

namespace compose {

// Detuned saw chord through a low pass that moves from `cutoffStart` to `cutoffEnd` (Hz).
void Pad(Track& out, double at, double length, const std::vector<int>& notes, float gain, double cutoffStart,
         double cutoffEnd);
// Saw with a sine under it; the filter opens at the note's start and closes fast.
void Bass(Track& out, double at, double length, int note, float gain, double brightness);
// Short pulse pluck for arpeggios; `brightness` 0..1 opens its filter.
void Pluck(Track& out, double at, int note, float gain, float pan, double brightness);
// Two-operator FM bell with a long ring.
void Bell(Track& out, double at, int note, float gain, float pan);
// A bright, short chord hit.
void Stab(Track& out, double at, const std::vector<int>& notes, float gain);
// Two detuned saws with vibrato.
void Lead(Track& out, double at, double length, int note, float gain);
// Noise and a rising saw swept upwards over `length` seconds, loudest at the end.
void Riser(Track& out, double at, double length, float gain, std::uint32_t seed);
// A short airy whoosh: band-passed noise swelling up to `length` and cut off.
void Whoosh(Track& out, double at, double length, float gain, std::uint32_t seed, float pan);
// A water drop: a sine that glides up and fades fast.
void Drop(Track& out, double at, float gain, float pan, double pitch);

}  // namespace compose

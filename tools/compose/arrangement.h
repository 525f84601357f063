// The soundtrack: 148 beats per minute, laid out against the demo's scene changes at
// beats 32, 96, 160 and 224 (the demo ends inside beat 237).
#pragma once

#include <vector>

#include "track.h"

namespace compose {

constexpr double kBeatsPerMinute = 148.0;
constexpr double kSecondsPerBeat = 60.0 / kBeatsPerMinute;
// The demo ends at 96 s (beat 236.8); the music runs on past it so a normal run never
// reaches the loop point.
constexpr double kTrackBeats = 264.0;

inline double BeatTime(double beat) { return beat * kSecondsPerBeat; }

// Every part of the song, each on its own track so that effects and mixing can treat them apart.
struct Stems {
  Track drums, snares, bass, pads, keys, fx;
  std::vector<double> kickTimes;  // seconds; the pads and the bass make room for these
};

// Renders all parts; `threads` > 1 renders groups of parts side by side.
Stems RenderStems(int threads);

// The whole mix as stereo tracks at 44.1 kHz, before loudness normalisation.
Track MixSong(int threads);

}  // namespace compose

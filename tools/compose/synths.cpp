/*
 * Each voice computes its sound sample by sample and adds it to the caller's track from the frame
 * of `at` on, so notes may overlap, and whatever runs past the track's end is dropped by the
 * track. Oscillators, filters and decay values are local to a call, so nothing carries over from
 * one note to the next. Levels move with every sample, while filter cutoffs are refreshed only
 * once per control step.
 */
#include "synths.h"

#include "drums.h"

namespace compose {
namespace {

// The test `i % kControlStep == 0` also holds at sample 0, so a filter is set before it processes
// its first sample.
constexpr std::size_t kControlStep = 32;  // filter cutoffs move at this many samples

}  // namespace

void Pad(Track& out, double at, double length, const std::vector<int>& notes, float gain, double cutoffStart,
         double cutoffEnd) {
  const Adsr env{0.35, 1.0, 1.0, 0.9};
  const std::size_t start = FrameAt(at);
  const std::size_t frames = FrameAt(env.Length(length));
  // In semitones, as the division by 12 below shows: -0.11 gives a frequency ratio of about
  // 0.9937. Each entry pairs with the pan of the same index, so the flat saw sits left and the
  // sharp one right.
  const double detune[3] = {-0.11, 0.0, 0.12};
  const float pans[3] = {-0.7f, 0.0f, 0.7f};
  std::vector<float> shape(frames);  // shared by every voice of the chord
  for (std::size_t i = 0; i < frames; ++i) shape[i] = env.At(i / kRate, length);
  for (std::size_t n = 0; n < notes.size(); ++n) {
    const double base = MidiToHz(notes[n]);
    for (int v = 0; v < 3; ++v) {
      Saw saw(0.37 * (n + 1) + 0.21 * v);
      Svf filter;
      const double hz = base * std::exp2(detune[v] / 12.0);
      const PanGains place(pans[v]);
      // Sharing the gain among all saws keeps bigger chords from getting louder peaks: a triad has
      // nine saws at a ninth each.
      const float voiceGain = gain / static_cast<float>(notes.size() * 3);
      for (std::size_t i = 0; i < frames; ++i) {
        if (i % kControlStep == 0) {
          // The cutoff moves by equal ratios, not equal steps: from 400 to 1600 Hz it passes 800
          // halfway. Both ends must be above zero. `f` stops at 1, so the cutoff rests at
          // `cutoffEnd` for frames after `length`.
          const double f = std::fmin(1.0, i / (length * kRate));
          filter.Set(cutoffStart * std::pow(cutoffEnd / cutoffStart, f), 0.8);
        }
        const float value = filter.Process(saw.Next(hz)).low * shape[i];
        out.Add(start + i, value * voiceGain, place);
      }
    }
  }
}

void Bass(Track& out, double at, double length, int note, float gain, double brightness) {
  const Adsr env{0.003, 0.3, 0.7, 0.03};
  const std::size_t start = FrameAt(at);
  const std::size_t frames = FrameAt(env.Length(length));
  const double hz = MidiToHz(note);
  Saw saw;
  Sine sub;
  Svf filter;
  const PanGains centre(0.0f);
  double sweep = 1.0;
  const double sweepFall = DecayFactor(0.35);
  for (std::size_t i = 0; i < frames; ++i) {
    // With a brightness of 0.5 the cutoff starts at 1440 Hz and sinks towards 140 Hz as `sweep`
    // decays.
    if (i % kControlStep == 0) filter.Set(140.0 + brightness * 2600.0 * sweep, 1.1);
    // The sine joins after the filter, so the low end stays when the filter closes.
    const float tone = filter.Process(saw.Next(hz)).low + 0.8f * sub.Next(hz);
    out.Add(start + i, tone * env.At(i / kRate, length) * gain, centre);
    sweep *= sweepFall;
  }
}

void Pluck(Track& out, double at, int note, float gain, float pan, double brightness) {
  const std::size_t start = FrameAt(at);
  const std::size_t frames = FrameAt(0.45);
  const double hz = MidiToHz(note);
  const PanGains place(pan);
  Pulse pulse;
  Saw saw(0.5);
  Svf filter;
  double amp = 1.0, sweep = 1.0;
  const double ampFall = DecayFactor(0.45), sweepFall = DecayFactor(0.18);
  for (std::size_t i = 0; i < frames; ++i) {
    if (i % kControlStep == 0) filter.Set(300.0 + brightness * 5000.0 * sweep, 1.6);
    // A linear ramp over the first 60 samples starts the note from zero, which avoids a click.
    const double attack = i < 60 ? i / 60.0 : 1.0;
    // The saw runs 0.4 % sharp, so the two oscillators drift against each other: at 440 Hz they
    // beat about 1.8 times a second.
    const float tone = 0.6f * pulse.Next(hz, 0.3) + 0.4f * saw.Next(hz * 1.004);
    out.Add(start + i, filter.Process(tone).low * static_cast<float>(amp * attack) * gain, place);
    amp *= ampFall;
    sweep *= sweepFall;
  }
}

void Bell(Track& out, double at, int note, float gain, float pan) {
  const std::size_t start = FrameAt(at);
  const std::size_t frames = FrameAt(1.8);
  const double hz = MidiToHz(note);
  const PanGains place(pan);
  double carrier = 0.0, modulator = 0.0, amp = 1.0, index = 1.0;
  const double ampFall = DecayFactor(1.8), indexFall = DecayFactor(0.5);
  for (std::size_t i = 0; i < frames; ++i) {
    const double attack = i < 80 ? i / 80.0 : 1.0;
    // `index` decays faster than `amp`, so the strike is rich in overtones and the ring thins
    // towards a plain sine. The modulator runs at 3.5 times the note, which puts partials off the
    // harmonic series.
    const double mod = std::sin(kTwoPi * modulator) * 2.4 * index;
    const double value = std::sin(kTwoPi * carrier + mod) * amp * attack;
    out.Add(start + i, static_cast<float>(value) * gain, place);
    carrier += hz / kRate;
    modulator += hz * 3.5 / kRate;
    // Phases count in cycles, so dropping the whole part leaves the sine unchanged and keeps the
    // values small and precise.
    carrier -= std::floor(carrier);
    modulator -= std::floor(modulator);
    amp *= ampFall;
    index *= indexFall;
  }
}

void Stab(Track& out, double at, const std::vector<int>& notes, float gain) {
  const std::size_t start = FrameAt(at);
  const std::size_t frames = FrameAt(0.5);
  for (std::size_t n = 0; n < notes.size(); ++n) {
    for (int v = 0; v < 2; ++v) {
      Saw saw(0.3 * n + 0.5 * v);
      Svf filter;
      // Two saws per note, one slightly flat on the left and one slightly sharp on the right, give
      // the chord its width.
      const double hz = MidiToHz(notes[n]) * (v == 0 ? 0.997 : 1.003);
      const PanGains place(v == 0 ? -0.5f : 0.5f);
      double amp = 1.0, sweep = 1.0;
      const double ampFall = DecayFactor(0.5), sweepFall = DecayFactor(0.25);
      const float voiceGain = gain / static_cast<float>(notes.size());
      for (std::size_t i = 0; i < frames; ++i) {
        if (i % kControlStep == 0) filter.Set(400.0 + 6000.0 * sweep, 1.0);
        const double attack = i < 50 ? i / 50.0 : 1.0;
        const float value = filter.Process(saw.Next(hz)).low * static_cast<float>(amp * attack);
        out.Add(start + i, value * voiceGain, place);
        amp *= ampFall;
        sweep *= sweepFall;
      }
    }
  }
}

void Lead(Track& out, double at, double length, int note, float gain) {
  const Adsr env{0.01, 0.25, 0.6, 0.15};
  const std::size_t start = FrameAt(at);
  const std::size_t frames = FrameAt(env.Length(length));
  const double hz = MidiToHz(note);
  Saw a(0.0), b(0.5);
  Svf filter;
  // Its depth grows from 0.1 s and is full at 0.35 s, since (0.35 - 0.1) * 4 = 1.
  Sine vibrato;
  const PanGains left(-0.25f), right(0.25f);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = i / kRate;
    if (i % kControlStep == 0) filter.Set(2400.0 + 1800.0 * std::exp(-t * 6.0), 0.9);
    // Vibrato fades in after the first tenth of a second.
    const double wobble = 1.0 + 0.004 * vibrato.Next(5.5) * std::fmin(1.0, std::fmax(0.0, t - 0.1) * 4.0);
    const float e = env.At(t, length) * gain;
    const float x = filter.Process(0.5f * (a.Next(hz * wobble * 0.996) + b.Next(hz * wobble * 1.004))).low;
    // The same signal is placed at two pans, the right one at 0.9, so the lead leans very slightly
    // left.
    out.Add(start + i, x * e, left);
    out.Add(start + i, x * e * 0.9f, right);
  }
}

void Riser(Track& out, double at, double length, float gain, std::uint32_t seed) {
  const std::size_t start = FrameAt(at);
  const std::size_t frames = FrameAt(length);
  Noise noiseL(seed), noiseR(seed ^ 0xA5A5A5u);
  Svf filterL, filterR;
  Saw saw;
  for (std::size_t i = 0; i < frames; ++i) {
    const double f = static_cast<double>(i) / frames;
    if (i % kControlStep == 0) {
      // Rises by equal ratios from 250 Hz towards 10 kHz, passing about 1580 Hz halfway. The right
      // filter sits 7 % higher and has its own noise, which keeps the sides different.
      const double cutoff = 250.0 * std::pow(40.0, f);
      filterL.Set(cutoff, 2.0);
      filterR.Set(cutoff * 1.07, 2.0);
    }
    // Squaring holds the level back: halfway through it is only a quarter of `gain`.
    const double level = f * f * gain;
    // The saw climbs three octaves, from 110 Hz towards 880 Hz, and is equal on both sides.
    const float tone = 0.25f * saw.Next(110.0 * std::exp2(f * 3.0));
    out.AddStereo(start + i, (filterL.Process(noiseL.Next()).band + tone) * static_cast<float>(level),
                  (filterR.Process(noiseR.Next()).band + tone) * static_cast<float>(level));
  }
}

void Whoosh(Track& out, double at, double length, float gain, std::uint32_t seed, float pan) {
  const std::size_t start = FrameAt(at);
  const std::size_t swell = FrameAt(length);
  const std::size_t frames = swell + FrameAt(0.12);
  const PanGains place(pan);
  Noise noise(seed);
  Svf filter;
  for (std::size_t i = 0; i < frames; ++i) {
    // Stays at 1 through the tail. With a `swell` of zero, `fmin` also turns the 0/0 of the first
    // sample into 1.
    const double f = std::fmin(1.0, static_cast<double>(i) / swell);
    if (i % kControlStep == 0) filter.Set(600.0 * std::pow(10.0, f), 1.5);
    // Both branches meet at 1 where the swell ends, so there is no jump; after the 0.12 s tail the
    // level is below 1 %.
    const double level = i < swell ? f * f : std::exp(-(static_cast<double>(i - swell) / kRate) * 40.0);
    out.Add(start + i, filter.Process(noise.Next()).band * static_cast<float>(level) * gain, place);
  }
}

void Drop(Track& out, double at, float gain, float pan, double pitch) {
  const std::size_t start = FrameAt(at);
  const std::size_t frames = FrameAt(0.16);
  const PanGains place(pan);
  double phase = 0.0;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = i / kRate;
    // The frequency glides from `pitch` towards 2.4 times `pitch`, 500 Hz towards 1200 Hz for
    // instance. Summing the phase step by step keeps the wave continuous while the frequency
    // changes.
    phase += pitch * (1.0 + 1.4 * (1.0 - std::exp(-t * 45.0))) / kRate;
    const double attack = i < 40 ? i / 40.0 : 1.0;
    const double value = std::sin(kTwoPi * phase) * std::exp(-t * 32.0) * attack;
    out.Add(start + i, static_cast<float>(value) * gain, place);
  }
}

}  // namespace compose

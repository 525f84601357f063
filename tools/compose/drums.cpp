/*
 * Synthesises single drum hits and adds them to a track at a time given in seconds. Each function
 * turns that time into a start frame, sets up its own oscillators, noise and filters, and then
 * runs one loop in which envelopes shrink by a constant factor per sample. Nothing is kept between
 * calls, so equal arguments yield equal samples, and callers vary the noisy sounds through the
 * seed.
 */
#include "drums.h"

namespace compose {

void Kick(Track& out, double at, float gain) {
  const std::size_t start = FrameAt(at);
  const std::size_t length = FrameAt(0.42);
  const PanGains centre(0.0f);
  double phase = 0.0, amp = 1.0, sweep = 1.0, click = 1.0;
  const double ampFall = DecayFactor(0.9), sweepFall = DecayFactor(0.25), clickFall = DecayFactor(0.012);
  // The seed is fixed, so every kick has the same click.
  Noise noise(0x4B1C4u);
  for (std::size_t i = 0; i < length; ++i) {
    // The pitch starts at 176 Hz and settles towards 46 Hz. After 0.125 s the sweep has fallen 30
    // dB, to about 0.032, which leaves roughly 50 Hz.
    const double hz = 46.0 + 130.0 * sweep;
    // Summing the phase step by step keeps the wave continuous while the pitch moves; computing it
    // as frequency times time would bend the sweep.
    phase += hz / kRate;
    const double attack = i < 40 ? i / 40.0 : 1.0;
    double value = std::sin(kTwoPi * phase) * amp * attack + 0.18 * noise.Next() * click;
    // Dividing by tanh(1.6) maps an input of 1 back to 1, while quieter values are lifted: 0.5
    // becomes about 0.72.
    value = std::tanh(1.6 * value) / std::tanh(1.6);
    out.Add(start + i, static_cast<float>(value) * gain, centre);
    amp *= ampFall;
    sweep *= sweepFall;
    click *= clickFall;
  }
}

void Boom(Track& out, double at, float gain) {
  const std::size_t start = FrameAt(at);
  // The length equals the amplitude's decay time, so the sound stops 60 dB down.
  const std::size_t length = FrameAt(2.5);
  const PanGains centre(0.0f);
  double phase = 0.0, amp = 1.0, sweep = 1.0;
  const double ampFall = DecayFactor(2.5), sweepFall = DecayFactor(0.6);
  for (std::size_t i = 0; i < length; ++i) {
    phase += (38.0 + 50.0 * sweep) / kRate;
    const double attack = i < 200 ? i / 200.0 : 1.0;
    out.Add(start + i, static_cast<float>(std::sin(kTwoPi * phase) * amp * attack) * gain, centre);
    amp *= ampFall;
    sweep *= sweepFall;
  }
}

void Snare(Track& out, double at, float gain, std::uint32_t seed, float pan) {
  const std::size_t start = FrameAt(at);
  const std::size_t length = FrameAt(0.3);
  const PanGains place(pan);
  Noise noise(seed);
  Svf body;
  body.Set(1800.0, 0.7);
  Sine low, high;
  double toneAmp = 1.0, noiseAmp = 1.0;
  // The tones die sooner than the noise, so the tail of the hit is mostly noise.
  const double toneFall = DecayFactor(0.18), noiseFall = DecayFactor(0.3);
  for (std::size_t i = 0; i < length; ++i) {
    const double tone = 0.55 * low.Next(185.0) + 0.3 * high.Next(330.0);
    const auto filtered = body.Process(noise.Next());
    const double value = tone * toneAmp + (filtered.high * 0.8 + filtered.band * 0.6) * noiseAmp;
    const double attack = i < 30 ? i / 30.0 : 1.0;
    out.Add(start + i, static_cast<float>(value * attack) * gain, place);
    toneAmp *= toneFall;
    noiseAmp *= noiseFall;
  }
}

void Clap(Track& out, double at, float gain, std::uint32_t seed) {
  const std::size_t start = FrameAt(at);
  const std::size_t length = FrameAt(0.35);
  Noise noise(seed);
  Svf left, right;
  left.Set(1300.0, 1.4);
  right.Set(1500.0, 1.4);
  // About 397 frames. It is used as a divisor in the loop and must not become zero.
  const std::size_t burst = FrameAt(0.009);
  const double fall = DecayFactor(0.32), burstFall = DecayFactor(0.03);
  double tail = 1.0, spike = 1.0;
  for (std::size_t i = 0; i < length; ++i) {
    // Three quick hand hits, then the room.
    if (i < 3 * burst && i % burst == 0) spike = 1.0;
    // Within one burst the spike drops by 18 dB, to about an eighth, before it is reset. The tail
    // is held at 1 until the third burst ends, so the room part starts at full level.
    const double env = i < 3 * burst ? spike : tail;
    // Both sides filter the same noise sample around different centres, which widens the clap
    // while keeping it in the middle.
    const float n = noise.Next();
    const float l = left.Process(n).band * static_cast<float>(env) * 2.2f;
    const float r = right.Process(n).band * static_cast<float>(env) * 2.2f;
    out.AddStereo(start + i, l * gain, r * gain);
    spike *= burstFall;
    if (i >= 3 * burst) tail *= fall;
  }
}

void Hat(Track& out, double at, float gain, double decay, std::uint32_t seed, float pan) {
  const std::size_t start = FrameAt(at);
  const std::size_t length = FrameAt(decay);
  const PanGains place(pan);
  Noise noise(seed);
  Svf filter;
  filter.Set(8500.0, 0.9);
  // The squares are multiplied, not added, so their fundamentals give 5207 + 3312 = 8519 Hz and
  // 5207 - 3312 = 1895 Hz; the high pass at 8500 Hz weakens the lower one.
  Pulse metal1, metal2;
  double amp = 1.0;
  const double fall = DecayFactor(decay);
  for (std::size_t i = 0; i < length; ++i) {
    // Two detuned square waves give the noise a metallic edge.
    const float source = noise.Next() + 0.35f * (metal1.Next(3312.0) * metal2.Next(5207.0));
    const float value = filter.Process(source).high * static_cast<float>(amp);
    out.Add(start + i, value * gain, place);
    amp *= fall;
  }
}

void Crash(Track& out, double at, float gain, std::uint32_t seed) {
  const std::size_t start = FrameAt(at);
  const std::size_t length = FrameAt(2.8);
  // The right seed is derived from the left, wrapping in 32 bits, so the two sides get different
  // noise from one argument.
  Noise noiseL(seed), noiseR(seed * 7919u + 13u);
  Svf filterL, filterR;
  filterL.Set(5200.0, 0.8);
  filterR.Set(5600.0, 0.8);
  double amp = 1.0;
  const double fall = DecayFactor(2.8);
  for (std::size_t i = 0; i < length; ++i) {
    const double attack = i < 60 ? i / 60.0 : 1.0;
    const double env = amp * attack;
    out.AddStereo(start + i, filterL.Process(noiseL.Next()).high * static_cast<float>(env) * gain,
                  filterR.Process(noiseR.Next()).high * static_cast<float>(env) * gain);
    amp *= fall;
  }
}

}  // namespace compose

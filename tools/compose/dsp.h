// Small building blocks of the synthesiser: noise, band-limited oscillators, filters.
// Everything is plain arithmetic on floats and doubles so a build renders the same samples
// every time.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace compose {

constexpr double kRate = 44100.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

inline double MidiToHz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }
inline float DbToGain(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

// White noise in [-1, 1) from a 32-bit xorshift generator with its own seed.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(static_cast<double>(state_) * (2.0 / 4294967296.0) - 1.0);
  }

 private:
  std::uint32_t state_;
};

// Correction that takes the aliasing step out of a naive sawtooth or square.
inline double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Band-limited sawtooth; `phase` lets voices of a chord start apart.
class Saw {
 public:
  explicit Saw(double phase = 0.0) : phase_(phase) {}
  float Next(double hz) {
    const double dt = hz / kRate;
    const double value = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt);
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return static_cast<float>(value);
  }

 private:
  double phase_;
};

// Band-limited pulse wave with a given duty cycle.
class Pulse {
 public:
  float Next(double hz, double duty = 0.5) {
    const double dt = hz / kRate;
    double value = phase_ < duty ? 1.0 : -1.0;
    value += PolyBlep(phase_, dt);
    double shifted = phase_ + (1.0 - duty);
    if (shifted >= 1.0) shifted -= 1.0;
    value -= PolyBlep(shifted, dt);
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return static_cast<float>(value);
  }

 private:
  double phase_ = 0.0;
};

class Sine {
 public:
  float Next(double hz) {
    const double value = std::sin(kTwoPi * phase_);
    phase_ += hz / kRate;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return static_cast<float>(value);
  }

 private:
  double phase_ = 0.0;
};

// State-variable filter (trapezoidal form): low, band and high pass from one state.
// Coefficients are recomputed only when the cutoff moves, as tan() is the costly part.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  void Set(double cutoffHz, double q) {
    cutoffHz = std::fmin(std::fmax(cutoffHz, 10.0), kRate * 0.45);
    if (cutoffHz == cutoff_ && q == q_) return;
    cutoff_ = cutoffHz;
    q_ = q;
    g_ = std::tan(std::numbers::pi * cutoffHz / kRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
  }
  Out Process(float x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    const double high = x - k_ * v1 - v2;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(high)};
  }

 private:
  double cutoff_ = -1.0, q_ = -1.0;
  double g_ = 0, k_ = 0, a1_ = 0, a2_ = 0, a3_ = 0;
  double ic1_ = 0, ic2_ = 0;
};

// One-pole low pass, used for damping and smoothing.
class OnePole {
 public:
  void SetCutoff(double hz) { a_ = 1.0 - std::exp(-kTwoPi * hz / kRate); }
  float Process(float x) {
    y_ += a_ * (x - y_);
    return static_cast<float>(y_);
  }

 private:
  double a_ = 1.0, y_ = 0.0;
};

// Attack, decay to sustain, release after the gate closes; times in seconds.
struct Adsr {
  double attack = 0.005, decay = 0.1, sustain = 1.0, release = 0.1;

  float At(double t, double gate) const {
    if (t < 0) return 0.0f;
    if (t >= gate) {
      const double level = Held(gate);
      return static_cast<float>(level * std::exp(-(t - gate) / std::fmax(release, 1e-4) * 4.6));
    }
    return static_cast<float>(Held(t));
  }
  // Length after which the note is silent (-40 dB into the release).
  double Length(double gate) const { return gate + release; }

 private:
  double Held(double t) const {
    if (t < attack) return t / attack;
    return sustain + (1.0 - sustain) * std::exp(-(t - attack) / std::fmax(decay, 1e-4));
  }
};

}  // namespace compose

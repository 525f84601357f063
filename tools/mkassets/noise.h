// Procedural noise of our own: integer hashing, gradient noise that can tile, fractal sums
// and cellular (nearest feature point) noise. Same input, same output, on every run.
#pragma once

#include <cstdint>

namespace art {

uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0);
double HashUnit(uint32_t a, uint32_t b = 0, uint32_t c = 0);  // in [0, 1)

// Small deterministic generator for scattering shapes (xorshift on a hashed seed).
class Dice {
 public:
  explicit Dice(uint32_t seed) : state_(Hash(seed, 0x9E3779B9u) | 1u) {}
  uint32_t Next();
  double Unit();                              // [0, 1)
  double Range(double lo, double hi);         // [lo, hi)
  int Int(int n);                             // 0 .. n-1
 private:
  uint32_t state_;
};

// Gradient noise in about [-1, 1]. With period > 0 it repeats every `period` units on
// both axes (integer lattice), so textures built from it tile.
double Noise(double x, double y, uint32_t seed, int period = 0);

// Sum of octaves, each twice the frequency and `gain` times the amplitude of the one
// before, normalised to about [-1, 1]. A period doubles with every octave.
double Fractal(double x, double y, uint32_t seed, int octaves, double gain = 0.5, int period = 0);

// Distances to the nearest and second nearest feature point of a jittered grid with one
// point per unit cell; with period > 0 the pattern repeats every `period` cells.
struct Cells {
  double f1 = 0, f2 = 0;
  double dx = 0, dy = 0;  // from the nearest point to the sample
  uint32_t id = 0;        // hash of the nearest point's cell
};
Cells Cellular(double x, double y, uint32_t seed, int period = 0);

double Smoothstep(double e0, double e1, double x);
double Mix(double a, double b, double t);

}  // namespace art

/*
 * Derives its randomness from one integer hash, so equal inputs and seeds give equal results.
 * Noise takes gradients and Cellular takes feature points from hashed grid cells, and Fractal sums
 * layers of Noise. Tiling comes from wrapping cell numbers before they are hashed, while distances
 * use the unwrapped position. Dice is the one part with changing state: its results depend on the
 * order of calls.
 */
#include "noise.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// The remainder keeps the sign of v, so negatives are shifted up: -1 with period 4 gives 3. A
// period of 0 or less means no wrapping.
int Wrap(int v, int period) {
  if (period <= 0) return v;
  const int m = v % period;
  return m < 0 ? m + period : m;
}

// Its slope is zero at 0 and 1, so neighbouring cells meet without a visible crease.
double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

struct Direction {
  double x, y;
};

// 256 unit vectors spread around the circle, worked out once.
const Direction* Directions() {
  static const auto table = [] {
    static Direction d[256];
    for (int i = 0; i < 256; ++i) {
      const double angle = i * (6.283185307179586 / 256.0);
      d[i] = {std::cos(angle), std::sin(angle)};
    }
    return d;
  }();
  return table;
}

// Gradient at a lattice point: a hashed direction.
double Grad(int ix, int iy, uint32_t seed, double dx, double dy) {
  const uint32_t h = Hash(static_cast<uint32_t>(ix), static_cast<uint32_t>(iy), seed);
  const Direction& g = Directions()[h & 255u];
  return g.x * dx + g.y * dy;
}

}  // namespace

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
  // A few rounds of multiply-xorshift mixing (after the lowbias32 finaliser).
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  for (int round = 0; round < 2; ++round) {
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
  }
  return h;
}

double HashUnit(uint32_t a, uint32_t b, uint32_t c) { return Hash(a, b, c) / 4294967296.0; }

// Zero would stay zero for ever. The constructor sets the lowest bit, and these shifts never turn
// a nonzero state into zero.
uint32_t Dice::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

double Dice::Unit() { return Next() / 4294967296.0; }
double Dice::Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
// Truncation works because Unit stays below 1: for n = 6, 0.99 gives 5.94 and so 5.
int Dice::Int(int n) { return static_cast<int>(Unit() * n); }

double Noise(double x, double y, uint32_t seed, int period) {
  // Floor, not truncation, keeps cells even across zero: -0.3 lies in cell -1 with dx = 0.7.
  const double fx = std::floor(x), fy = std::floor(y);
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const double dx = x - fx, dy = y - fy;
  // The far corner is wrapped too: with period 4, cell 3 has corner 0 on its right, which closes
  // the seam.
  const int ax = Wrap(x0, period), bx = Wrap(x0 + 1, period);
  const int ay = Wrap(y0, period), by = Wrap(y0 + 1, period);
  const double n00 = Grad(ax, ay, seed, dx, dy);
  const double n10 = Grad(bx, ay, seed, dx - 1, dy);
  const double n01 = Grad(ax, by, seed, dx, dy - 1);
  const double n11 = Grad(bx, by, seed, dx - 1, dy - 1);
  const double u = Fade(dx), v = Fade(dy);
  // Unit gradients reach about 0.707 at most, so the square root of 2 stretches the result to
  // about 1.
  return 1.41421356 * Mix(Mix(n00, n10, u), Mix(n01, n11, u), v);
}

double Fractal(double x, double y, uint32_t seed, int octaves, double gain, int period) {
  double sum = 0, amplitude = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // Each octave gets its own seed, so the layers do not repeat one pattern at different scales.
    sum += amplitude * Noise(x, y, seed + 1013u * i, period);
    norm += amplitude;
    amplitude *= gain;
    x *= 2;
    y *= 2;
    // The coordinates have doubled, so the period must as well, or the finer octaves would repeat
    // too early.
    if (period > 0) period *= 2;
  }
  return sum / norm;
}

Cells Cellular(double x, double y, uint32_t seed, int period) {
  const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  Cells result{1e9, 1e9, 0, 0, 0};
  // The nearest point can lie in a neighbouring cell, so the surrounding ones are searched too.
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      const int gx = cx + i, gy = cy + j;
      const uint32_t wx = static_cast<uint32_t>(Wrap(gx, period));
      const uint32_t wy = static_cast<uint32_t>(Wrap(gy, period));
      const double px = gx + HashUnit(wx, wy, seed);
      const double py = gy + HashUnit(wx, wy, seed + 7919u);
      const double d = std::hypot(px - x, py - y);
      if (d < result.f1) {
        // The former nearest point becomes the second nearest before it is replaced.
        result.f2 = result.f1;
        result.f1 = d;
        result.dx = x - px;
        result.dy = y - py;
        result.id = Hash(wx, wy, seed + 31u);
      } else if (d < result.f2) {
        result.f2 = d;
      }
    }
  }
  return result;
}

double Smoothstep(double e0, double e1, double x) {
  // The edges must differ; with e0 above e1 the curve falls instead of rising.
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

double Mix(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace art

/*
 * A linear congruential generator over one file-wide state; each draw advances it by exactly one
 * step, whatever the range or result type.
 */
#include "engine/random.h"

namespace {

uint32_t randomState = 0;

uint32_t Step() {
  randomState = randomState * 134775813u + 1u;
  return randomState;
}

}  // namespace

void RandomSeed(uint32_t state) { randomState = state; }
uint32_t RandomState() { return randomState; }

// The 64-bit product keeps the high bits: state 2^31 with n = 10 gives 5. An n of 0 gives 0 but
// still takes a step.
uint32_t Random(uint32_t n) { return static_cast<uint32_t>((static_cast<uint64_t>(Step()) * n) >> 32); }

double RandomRealDouble() { return static_cast<double>(Step()) * (1.0 / 4294967296.0); }

float RandomReal() { return static_cast<float>(RandomRealDouble()); }

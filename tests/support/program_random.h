// The one deterministic random source of the tests. It is the program's own generator
// (state = state * 134775813 + 1, Random(n) = high half of state * n), so tests can say
// which numbers a scene or a particle system will draw next; the same sequence also gives
// reproducible noise bytes for files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvtest {

class ProgramRandom {
 public:
  explicit ProgramRandom(uint32_t seed) : state_(seed) {}

  uint32_t Next() { return state_ = state_ * 134775813u + 1u; }
  // A number in [0, 1), as the program's Random without an argument.
  double Real() { return Next() / 4294967296.0; }
  // A number in [0, n), as the program's Random(n).
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>((uint64_t{Next()} * n) >> 32); }
  uint32_t State() const { return state_; }

  // The state after n more draws from `state`.
  static uint32_t StateAfter(uint32_t state, int n) {
    ProgramRandom random(state);
    for (int i = 0; i < n; ++i) random.Next();
    return random.State();
  }
  // What one draw of Random(n) from `state` gives.
  static uint32_t NextBelow(uint32_t state, uint32_t n) { return ProgramRandom(state).Below(n); }

 private:
  uint32_t state_;
};

// count bytes of the sequence from `seed` (the high byte of each state): poorly compressible.
std::vector<uint8_t> NoiseBytes(size_t count, uint32_t seed);

}  // namespace qvtest

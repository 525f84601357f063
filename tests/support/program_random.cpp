/*
 * Turns successive generator states into bytes, so equal seeds give equal noise.
 */
#include "program_random.h"

namespace qvtest {

std::vector<uint8_t> NoiseBytes(size_t count, uint32_t seed) {
  std::vector<uint8_t> bytes(count);
  ProgramRandom random(seed);
  // The low byte of such a generator repeats every 256 draws; the high byte does not.
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random.Next() >> 24);
  return bytes;
}

}  // namespace qvtest

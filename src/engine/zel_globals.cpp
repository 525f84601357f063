/*
 * Program-wide helpers around one shared random state: every number drawn advances it by a single
 * step, so a draw added anywhere shifts the results of all later ones.
 */
#include "engine/zel_globals.h"

#include <cmath>

namespace {
uint32_t g_randomState = 0;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool HasSwitch(const std::vector<std::string>& arguments, std::string_view word) {
  for (const std::string& arg : arguments) {
    if (arg.size() < word.size()) continue;
    bool same = true;
    for (size_t i = 0; i < word.size() && same; ++i) same = Upper(arg[i]) == Upper(word[i]);
    if (same) return true;
  }
  return false;
}

void RandomSeed(uint32_t state) { g_randomState = state; }
uint32_t RandomState() { return g_randomState; }

static uint32_t Step() {
  g_randomState = g_randomState * 134775813u + 1u;
  return g_randomState;
}

// The product needs 64 bits: a stepped state of 0x80000000 with n = 10 gives 5.
uint32_t Random(uint32_t n) { return static_cast<uint32_t>((static_cast<uint64_t>(Step()) * n) >> 32); }

double RandomRealDouble() { return static_cast<double>(Step()) * (1.0 / 4294967296.0); }

float RandomReal() { return static_cast<float>(RandomRealDouble()); }

// 2.5 gives 2 and 3.5 gives 4 under the default rounding mode.
int32_t Round(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

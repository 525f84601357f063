// The one pseudo-random generator the scenes share: every scene draws from the same
// sequence, so the order of the draws is part of what a frame shows.
#pragma once

#include <cstdint>

// state := state * 134775813 + 1 (mod 2^32), from 0.
void RandomSeed(uint32_t state);  // tests only; the program never reseeds
uint32_t RandomState();
uint32_t Random(uint32_t n);  // 0 .. n-1: high 32 bits of the stepped state * n
float RandomReal();           // [0, 1): stepped state * 2^-32
double RandomRealDouble();    // same step, full precision of state * 2^-32

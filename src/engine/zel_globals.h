// Program-wide helpers: the command-line word test, the shared random generator and
// ties-to-even rounding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// True when some argument (the program path not among them) begins with word, compared in
// ASCII upper case.
bool HasSwitch(const std::vector<std::string>& arguments, std::string_view word);

// The one pseudo-random generator: state := state * 134775813 + 1 (mod 2^32), from 0.
void RandomSeed(uint32_t state);   // tests only; the program never reseeds
uint32_t RandomState();
uint32_t Random(uint32_t n);       // 0 .. n-1: high 32 bits of the stepped state * n
float RandomReal();                // [0, 1): stepped state * 2^-32
double RandomRealDouble();         // same step, full precision of state * 2^-32

// Nearest integer, ties to the even one (banker's rounding), as the scenes' maths expect.
int32_t Round(double x);

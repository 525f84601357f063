#include "engine/rounding.h"

#include <cmath>

// nearbyint rounds in the current rounding mode, which nothing in the program changes from
// its start value, to nearest with ties to even.
int32_t Round(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

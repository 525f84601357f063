#include "platform/d3d9/null/float_text.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// The web build's C++ library has no std::to_chars for floats: the fewest significant digits
// that read back as the same float, written by printf's %g (which may put a number in
// exponent form where std::to_chars does not: the null device's log reads differently there).
std::string QvShortestFloatText(float v) {
  char buffer[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buffer, nullptr) == v) break;
  }
  return buffer;
}

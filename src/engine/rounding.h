// Rounding as the scenes' maths expect it.
#pragma once

#include <cstdint>

// Nearest integer, ties to the even one (banker's rounding).
int32_t Round(double x);

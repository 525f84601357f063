#include "water/water_refraction.h"

#include <cmath>

namespace {
TRefractEntry g_table[REFRACT_LAST - REFRACT_FIRST + 1];

// Every intermediate value is rounded to float, so that the table is the same on every
// machine; the transcendental functions are taken in double and rounded once.
TRefractEntry ComputeEntry(int32_t i) {
  const float cosA = static_cast<float>(i) / 256.0f;
  const float angleA = static_cast<float>(std::acos(static_cast<double>(cosA)));
  const float sinA = static_cast<float>(std::sin(static_cast<double>(angleA)));
  const float sinB = static_cast<float>(static_cast<double>(sinA) / 1.333);
  const float angleB = static_cast<float>(std::asin(static_cast<double>(sinB)));
  const float cosB = static_cast<float>(std::cos(static_cast<double>(angleB)));
  const float ratio = sinA / sinB;
  const float scaled = ratio * cosB;
  TRefractEntry e;
  e.NormalWeight = scaled - cosA;
  e.RayScale = -sinB / sinA;
  const uint32_t k = static_cast<uint32_t>(255 - i);
  e.Diffuse = ((k * k * k) << 8) & 0xFF000000u;
  return e;
}
}  // namespace

TRefractEntry* BuildRefractionTable() {
  TRefractEntry* zero = g_table - REFRACT_FIRST;
  for (int32_t i = 0; i <= REFRACT_LAST; ++i) zero[i] = ComputeEntry(i);
  // A view from below the surface uses the grazing entry.
  for (int32_t i = REFRACT_FIRST; i < 0; ++i) zero[i] = zero[0];
  return zero;
}

int32_t RefractIndex(float cosine) {
  // Exact in double: a float times 255 needs at most 32 significant bits.
  const double scaled = static_cast<double>(cosine) * 255.0;
  if (std::isnan(scaled)) return 0;
  if (scaled <= REFRACT_FIRST) return REFRACT_FIRST;
  if (scaled >= REFRACT_LAST) return REFRACT_LAST;
  return static_cast<int32_t>(scaled);  // truncation toward zero
}

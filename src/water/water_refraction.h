// The refraction table of the water surface: for a quantised cosine between the view ray
// and the surface normal, how to bend the ray into the water, and how much of the
// reflection shows (the vertex alpha).
#pragma once

#include <cstdint>

#include "platform/d3d9/device.h"

struct TRefractEntry {
  float NormalWeight;  // refracted ray = (N * NormalWeight + V) * RayScale
  float RayScale;
  D3DCOLOR Diffuse;    // only the alpha byte is set
};
static_assert(sizeof(TRefractEntry) == 12);

constexpr int32_t REFRACT_FIRST = -256;
constexpr int32_t REFRACT_LAST = 255;
constexpr float WATER_INDEX = 1.333f;

// Fills the shared 512-entry table (entries -256..255) and returns a pointer to entry 0,
// so that negative indices reach the first half. Computing it again gives the same values.
TRefractEntry* BuildRefractionTable();

// The entry number for a cosine: truncated cosine * 255, kept inside -256..255; NaN gives 0.
int32_t RefractIndex(float cosine);

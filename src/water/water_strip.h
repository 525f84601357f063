// The index list that draws the 64 x 64 water grid as one triangle strip, wound ring by
// ring from the outside in.
#pragma once

#include <cstdint>

constexpr int32_t WATER_GRID = 64;
constexpr int32_t WATER_VERTEX_COUNT = WATER_GRID * WATER_GRID;  // 4096
constexpr int32_t WATER_INDEX_COUNT = 8192;

// Writes WATER_INDEX_COUNT indices to `out`.
void FillSpiralStrip(uint16_t* out);

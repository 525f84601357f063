// The water's height field: a 64 x 64 torus of cells, disturbed by drops and advanced by
// a damped neighbour-averaging wave rule, then written out as surface vertices whose
// texture coordinates look through the water onto a bowl-shaped bed.
#pragma once

#include <cstdint>

#include "platform/d3dx9/d3dx9.h"
#include "water/water_refraction.h"
#include "water/water_strip.h"

struct TWaterCell {
  float Height;
  float Velocity;
};
static_assert(sizeof(TWaterCell) == 8);

struct TWaterVertex {
  D3DXVECTOR3 Position;
  D3DXVECTOR3 Normal;  // unit length
  D3DCOLOR Diffuse;    // the refraction entry's alpha
  float Tu, Tv;        // where the refracted view ray meets the bed picture
};
static_assert(sizeof(TWaterVertex) == 36);

constexpr DWORD WATER_FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Pushes the water down around column x, row y; coordinates wrap (-1 is 63).
void DisturbCells(TWaterCell* cells, int32_t x, int32_t y);

// Pass 1: new velocities from the neighbours' heights. Returns the sum of the heights the
// cells are about to get.
float UpdateVelocities(TWaterCell* cells);

struct TSurfaceParams {
  float Size;
  float InvSize;
  float MeanHeight;  // subtracted from every new height
  const TRefractEntry* Table;
  D3DXVECTOR3 Eye;   // viewer in the water's own coordinates
};

// Pass 2: new heights in place, then one vertex per cell.
void UpdateSurface(TWaterCell* cells, const TSurfaceParams& params, TWaterVertex* out);

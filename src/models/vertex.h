// The vertex layout of every model built in code: position, normal, one texture coordinate.
#pragma once

#include <cstdint>

#include "platform/d3d9/device.h"

struct TzelVertex {
  float X, Y, Z;
  float NX, NY, NZ;
  float U, V;
};
static_assert(sizeof(TzelVertex) == 32, "the builders and Resize rely on a 32-byte vertex");

constexpr DWORD kModelFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;  // 0x112
constexpr int32_t kModelStride = sizeof(TzelVertex);

// Writing colours into locked texture memory in the formats the helpers create.
#pragma once

#include <cstdint>

#include "platform/d3d9/device.h"

// Bytes per texel, or 0 for a format the helpers cannot write.
int QvTexelBytes(D3DFORMAT format);

// The format a helper creates when the caller leaves the choice open (D3DFMT_UNKNOWN) or
// asks for one it cannot write.
D3DFORMAT QvWritableFormat(D3DFORMAT requested);

// Channels 0..1 (clamped); formats without alpha ignore a.
void QvWriteTexel(uint8_t* dst, D3DFORMAT format, float r, float g, float b, float a);
void QvWriteTexel8(uint8_t* dst, D3DFORMAT format, const uint8_t rgba[4]);

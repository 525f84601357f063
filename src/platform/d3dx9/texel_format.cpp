/*
 * Turns single RGBA colours into the bytes of a Direct3D texel. Float colours are first rounded to
 * bytes, then take the same packing path as byte colours. The size lookup and the packing switch
 * must cover the same formats: callers step through rows by the size, and a format missing from
 * the switch leaves its texels unwritten.
 */
#include "platform/d3dx9/texel_format.h"

#include <algorithm>
#include <cmath>

int QvTexelBytes(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 4;
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: return 2;
    case D3DFMT_A8: return 1;
    default: return 0;
  }
}

D3DFORMAT QvWritableFormat(D3DFORMAT requested) {
  return QvTexelBytes(requested) != 0 ? requested : D3DFMT_A8R8G8B8;
}

static uint8_t ToByte(float c) {
  // The negated test also sends NaN to 0, since NaN fails every comparison and must not reach
  // lround.
  if (!(c > 0.0f)) return 0;
  return static_cast<uint8_t>(std::lround(std::min(c, 1.0f) * 255.0f));
}

void QvWriteTexel(uint8_t* dst, D3DFORMAT format, float r, float g, float b, float a) {
  const uint8_t rgba[4] = {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
  QvWriteTexel8(dst, format, rgba);
}

void QvWriteTexel8(uint8_t* dst, D3DFORMAT format, const uint8_t rgba[4]) {
  const unsigned r = rgba[0], g = rgba[1], b = rgba[2], a = rgba[3];
  auto put16 = [dst](unsigned v) {
    dst[0] = static_cast<uint8_t>(v & 0xFF);
    dst[1] = static_cast<uint8_t>(v >> 8);
  };
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:  // a DWORD 0xAARRGGBB, little-endian
      dst[0] = static_cast<uint8_t>(b);
      dst[1] = static_cast<uint8_t>(g);
      dst[2] = static_cast<uint8_t>(r);
      dst[3] = static_cast<uint8_t>(format == D3DFMT_A8R8G8B8 ? a : 0xFF);
      break;
    case D3DFMT_R8G8B8:
      dst[0] = static_cast<uint8_t>(b);
      dst[1] = static_cast<uint8_t>(g);
      dst[2] = static_cast<uint8_t>(r);
      break;
    // Adding 127 before dividing rounds to the nearest step: r = 250 gives 7877 / 255 = 30, where
    // dropping three bits would give 31.
    case D3DFMT_R5G6B5: put16(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 127) / 255)); break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
      // Alpha shrinks to one bit, cut at 128; the X format has no alpha, so its spare bit is
      // always set.
      const unsigned top = format == D3DFMT_X1R5G5B5 || a >= 128 ? 1u : 0u;
      put16(top << 15 | ((r * 31 + 127) / 255) << 10 | ((g * 31 + 127) / 255) << 5 | ((b * 31 + 127) / 255));
      break;
    }
    case D3DFMT_A8: dst[0] = static_cast<uint8_t>(a); break;
    default: break;
  }
}

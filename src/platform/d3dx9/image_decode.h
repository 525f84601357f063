// Decoding of picture files held in memory (PNG, JPEG, BMP) into 8-bit RGBA pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/types.h"

struct QvDecodedImage {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;        // the file itself carries an alpha channel
  DWORD fileFormat = 0;         // D3DXIFF_*
  std::vector<uint8_t> rgba;    // width * height * 4 bytes, rows top to bottom

  const uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// False for no data, a size the decoder cannot take, or data it cannot decode.
bool QvDecodeImage(const void* data, UINT size, QvDecodedImage* image);

// Bilinear resampling to a new size (texel centres aligned, edges clamped).
QvDecodedImage QvResampleImage(const QvDecodedImage& image, int width, int height);

// Decoding of picture files held in memory (PNG, JPEG, BMP) into 8-bit RGBA pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/win32/types.h"

// Pixels as the decoder made them: one buffer, never copied.
struct QvPixelBuffer {
  struct Free {
    void operator()(uint8_t* pixels) const;
  };
  std::unique_ptr<uint8_t, Free> bytes;
  size_t size = 0;

  uint8_t* data() { return bytes.get(); }
  const uint8_t* data() const { return bytes.get(); }
  uint8_t& operator[](size_t i) { return bytes.get()[i]; }
  const uint8_t& operator[](size_t i) const { return bytes.get()[i]; }
};

struct QvDecodedImage {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;        // the file itself carries an alpha channel
  DWORD fileFormat = 0;         // D3DXIFF_*
  QvPixelBuffer rgba;           // width * height * 4 bytes, rows top to bottom

  const uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The largest picture decoded at all: 64 MB of pixels. The demo's own pictures are far
// smaller; a larger one is damage or a mistake and would only cost memory and time.
constexpr uint64_t QvMaxPicturePixels = 4096ull * 4096ull;

// What a picture may be. The side limits come from the device (its largest texture).
struct QvImageLimits {
  uint64_t maxWidth = 16384;
  uint64_t maxHeight = 16384;
  uint64_t maxPixels = QvMaxPicturePixels;
};

// Reads only the file's header. False (with the reason) when it is no picture the decoder
// knows.
bool QvReadImageHeader(const void* data, UINT size, int* width, int* height, std::string* reason);

// Checks the header against the limits first, so that an oversized picture is refused
// before a byte of it is decoded. False for no data, a size the decoder cannot take, a
// picture over the limits or data it cannot decode; reason says which.
bool QvDecodeImage(const void* data, UINT size, const QvImageLimits& limits, QvDecodedImage* image,
                   std::string* reason);

// Bilinear resampling to a new size (texel centres aligned, edges clamped). False when the
// new picture's memory cannot be had.
bool QvResampleImage(const QvDecodedImage& image, int width, int height, QvDecodedImage* out);

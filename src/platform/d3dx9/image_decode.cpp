/*
 * Decodes pictures held in memory to 8-bit RGBA with stb_image and rescales the result. The
 * decoder is compiled into this source file, limited to PNG, JPEG and BMP and without file access.
 * Decoded pixels are copied into the caller's vector and the decoder's own buffer is freed on the
 * spot, so no stb memory leaves this code.
 */
#include "platform/d3dx9/image_decode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/d3dx9/d3dx9.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
// Pictures of the demo are small; anything larger than this is not a picture of ours and
// would only cost memory.
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

// Runs only after a successful decode. With three formats compiled in, whatever is neither PNG nor
// JPEG by its first bytes must be BMP.
static DWORD DetectFileFormat(const uint8_t* bytes, UINT size) {
  if (size >= 8 && std::memcmp(bytes, "\x89PNG", 4) == 0) return D3DXIFF_PNG;
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return D3DXIFF_JPG;
  return D3DXIFF_BMP;
}

bool QvDecodeImage(const void* data, UINT size, QvDecodedImage* image) {
  // The decoder takes its length as an int, so a larger size would turn negative in the cast
  // below.
  if (data == nullptr || size == 0 || size > static_cast<UINT>(INT_MAX)) return false;
  const auto* bytes = static_cast<const stbi_uc*>(data);
  int width = 0, height = 0, channels = 0;
  // The 4 asks for RGBA output whatever the file holds, while channels still reports the file's
  // own count.
  stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
  if (pixels == nullptr) return false;
  if (width <= 0 || height <= 0) {
    stbi_image_free(pixels);
    return false;
  }
  image->width = width;
  image->height = height;
  // Two channels are grey with alpha, four are RGBA.
  image->hasAlpha = channels == 2 || channels == 4;
  image->fileFormat = DetectFileFormat(bytes, size);
  image->rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return true;
}

QvDecodedImage QvResampleImage(const QvDecodedImage& image, int width, int height) {
  QvDecodedImage out = image;
  out.width = width;
  out.height = height;
  out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  const float sx = static_cast<float>(image.width) / width;
  const float sy = static_cast<float>(image.height) / height;
  for (int y = 0; y < height; ++y) {
    // Halving 4 rows to 2 gives sy = 2, so row 0 reads at 0.5 * 2 - 0.5 = 0.5, midway between
    // source rows 0 and 1. Enlarging can give -0.25, which the clamp turns into 0.
    const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, static_cast<float>(image.height - 1));
    const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, image.height - 1);
    const float wy = fy - y0;
    for (int x = 0; x < width; ++x) {
      const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, static_cast<float>(image.width - 1));
      const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, image.width - 1);
      const float wx = fx - x0;
      uint8_t* dst = &out.rgba[(static_cast<size_t>(y) * width + x) * 4];
      for (int c = 0; c < 4; ++c) {
        const float top = image.Pixel(x0, y0)[c] * (1 - wx) + image.Pixel(x1, y0)[c] * wx;
        const float bottom = image.Pixel(x0, y1)[c] * (1 - wx) + image.Pixel(x1, y1)[c] * wx;
        // The weights of each blend add up to 1, so the result stays within 0..255 and the cast
        // cannot wrap.
        dst[c] = static_cast<uint8_t>(std::lround(top * (1 - wy) + bottom * wy));
      }
    }
  }
  return out;
}

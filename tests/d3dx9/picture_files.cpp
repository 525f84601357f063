/*
 * Makes RGBA test pictures and packs them in memory as PNG, BMP or JPEG files through
 * stb_image_write, whose output callback appends each piece to the returned vector.
 */
#include <cstring>

#include "null_fixture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

void Append(void* context, void* data, int size) {
  // The encoder may deliver one file in several calls, so each piece goes at the end.
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(Append, &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

std::vector<uint8_t> EncodeBmp(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  stbi_write_bmp_to_func(Append, &out, width, height, 4, rgba.data());
  return out;
}

std::vector<uint8_t> EncodeJpeg(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  // JPEG has no alpha channel, so the fourth byte of each pixel is dropped here.
  stbi_write_jpg_to_func(Append, &out, width, height, 4, rgba.data(), 100);
  return out;
}

std::vector<uint8_t> Gradient(int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      // The casts wrap at 256: pixel (3, 2) is 3, 2, 133, 252, while column 299 stores red 43 and
      // alpha 212.
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>(128 + x + y);
      p[3] = static_cast<uint8_t>(255 - x);
    }
  return rgba;
}

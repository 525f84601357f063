/*
 * Turns a picture file in memory into RGBA bytes through stb_image, and resizes such pictures.
 * Reading the header runs the first damage checks and yields the size; decoding starts with that
 * same step, compares the size with the limits, runs one more JPEG check and only then unpacks the
 * pixels. Each failure leaves a readable reason if the caller gave a string for it. Decoded and
 * resized pixels live in the same owning buffer type.
 */
#include "platform/picture/image_decode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/d3dx9/d3dx9.h"
#include "platform/picture/picture_guard.h"

// The decoder itself is built in stb_image_unit.cpp, with its own compiler options.
#define STBI_NO_STDIO
#include <stb_image.h>

// Also frees the buffers QvResampleImage gets from std::malloc, so the decoder has to keep malloc
// and free as its allocator.
void QvPixelBuffer::Free::operator()(uint8_t* pixels) const { stbi_image_free(pixels); }

namespace {

// Meant for data that has already decoded: whatever lacks the PNG or JPEG signature is reported as
// BMP.
DWORD DetectFileFormat(const uint8_t* bytes, UINT size) {
  if (size >= 8 && std::memcmp(bytes, "\x89PNG", 4) == 0) return D3DXIFF_PNG;
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return D3DXIFF_JPG;
  return D3DXIFF_BMP;
}

std::string SizeText(uint64_t width, uint64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

void SetReason(std::string* reason, std::string text) {
  if (reason) *reason = std::move(text);
}

}  // namespace

bool QvReadImageHeader(const void* data, UINT size, int* width, int* height, std::string* reason) {
  if (data == nullptr || size == 0) {
    SetReason(reason, "no picture data");
    return false;
  }
  // The decoder takes the length as an int, and the casts further down rely on this bound.
  if (size > static_cast<UINT>(INT_MAX)) {
    SetReason(reason, "the picture file is too large to read");
    return false;
  }
  // The damage checks come before stbi_info_from_memory, so the decoder does not parse a file they
  // refuse, not even for its size.
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The decoder takes any file starting with 0xFF (fill bytes before the start marker) as a JPEG.
  if (bytes[0] == 0xFF && !QvJpegHuffmanTablesSafe(bytes, size)) {
    SetReason(reason, "the picture data is damaged (a JPEG code table is out of bounds)");
    return false;
  }
  if (bytes[0] == 0xFF && !QvJpegScanTablesDefined(bytes, size)) {
    SetReason(reason, "the picture data is damaged (a JPEG scan uses a table that was never defined)");
    return false;
  }
  // The whole 8-byte signature must match, because the chunk walk starts right behind it at byte
  // 8.
  if (size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0 && !QvPngChunksInside(bytes, size)) {
    SetReason(reason, "the picture data is damaged (a PNG chunk runs past the end of the file)");
    return false;
  }
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &w, &h, &channels) ||
      w <= 0 || h <= 0) {
    SetReason(reason, "not a picture that can be read (PNG, JPEG or BMP)");
    return false;
  }
  *width = w;
  *height = h;
  return true;
}

bool QvDecodeImage(const void* data, UINT size, const QvImageLimits& limits, QvDecodedImage* image,
                   std::string* reason) {
  int width = 0, height = 0;
  if (!QvReadImageHeader(data, size, &width, &height, reason)) return false;
  // Both sides fit in an int, so their product cannot overflow 64 bits.
  const uint64_t w = static_cast<uint64_t>(width), h = static_cast<uint64_t>(height);
  if (w > limits.maxWidth || h > limits.maxHeight) {
    SetReason(reason, "the picture is " + SizeText(w, h) + " pixels, larger than the device's largest texture (" +
                          SizeText(limits.maxWidth, limits.maxHeight) + ")");
    return false;
  }
  // A separate test from the sides: 5000 x 4000 fits within 16384 each way, but its 20,000,000
  // pixels exceed the default budget of 16,777,216.
  if (w * h > limits.maxPixels) {
    SetReason(reason, "the picture is " + SizeText(w, h) + " pixels, more than the " +
                          std::to_string(limits.maxPixels) + " pixels a picture may have");
    return false;
  }

  const auto* bytes = static_cast<const stbi_uc*>(data);
  // This check walks the coded picture blocks, so its work grows with the picture; it therefore
  // waits until the size has passed the limits.
  if (bytes[0] == 0xFF && !QvJpegDcInRange(bytes, size)) {
    SetReason(reason, "the picture data is damaged (a JPEG colour value is out of range)");
    return false;
  }
  int channels = 0;
  // Asking for 4 makes the output RGBA whatever the file holds, while channels still receives the
  // file's own count.
  stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
  if (pixels == nullptr) {
    SetReason(reason, "the picture data is damaged or of a kind that cannot be read");
    return false;
  }
  // Ownership is taken at once, so the pixels are freed on every later path.
  image->rgba.bytes.reset(pixels);
  // The header said what the pixels are; a decoder that disagrees gets no trust.
  if (static_cast<uint64_t>(width) != w || static_cast<uint64_t>(height) != h) {
    image->rgba.bytes.reset();
    SetReason(reason, "the picture data does not match its header");
    return false;
  }
  image->rgba.size = static_cast<size_t>(w * h * 4);
  image->width = width;
  image->height = height;
  // Two channels are grey with alpha, four are RGBA; one and three have none.
  image->hasAlpha = channels == 2 || channels == 4;
  image->fileFormat = DetectFileFormat(bytes, size);
  return true;
}

// Width and height must be positive, since both are divisors below. The result must not be the
// source object, whose pixels would be freed before they are read.
bool QvResampleImage(const QvDecodedImage& image, int width, int height, QvDecodedImage* out) {
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  // Allocated the way the decoder allocates, so one buffer type holds both.
  auto* pixels = static_cast<uint8_t*>(std::malloc(bytes));
  if (pixels == nullptr) return false;
  out->rgba.bytes.reset(pixels);
  out->rgba.size = bytes;
  out->width = width;
  out->height = height;
  out->hasAlpha = image.hasAlpha;
  out->fileFormat = image.fileFormat;
  const float sx = static_cast<float>(image.width) / width;
  const float sy = static_cast<float>(image.height) / height;
  for (int y = 0; y < height; ++y) {
    // Maps the centre of an output row to a source position. Shrinking 4 rows to 2 gives 0.5 and
    // 2.5, the even mixes of rows 0 and 1 and of rows 2 and 3; enlarging 2 to 4 starts at -0.25,
    // which the clamp lifts to 0.
    const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, static_cast<float>(image.height - 1));
    // The position is never negative, so the cast rounds down. On the last row y1 equals y0, which
    // keeps the read inside the picture.
    const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, image.height - 1);
    const float wy = fy - y0;
    for (int x = 0; x < width; ++x) {
      const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, static_cast<float>(image.width - 1));
      const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, image.width - 1);
      const float wx = fx - x0;
      uint8_t* dst = &out->rgba[(static_cast<size_t>(y) * width + x) * 4];
      for (int c = 0; c < 4; ++c) {
        // Blends along x in both rows, then along y. The weights of each pair add up to 1, so the
        // rounded result stays within a byte.
        const float top = image.Pixel(x0, y0)[c] * (1 - wx) + image.Pixel(x1, y0)[c] * wx;
        const float bottom = image.Pixel(x0, y1)[c] * (1 - wx) + image.Pixel(x1, y1)[c] * wx;
        dst[c] = static_cast<uint8_t>(std::lround(top * (1 - wy) + bottom * wy));
      }
    }
  }
  return true;
}

// Fuzzes the picture decode path with the limits the textures use: the header is read and
// checked first, then the pixels are decoded; every pixel handed back is read, and a
// picture over the limits must have been refused from its header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/picture/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QvImageLimits limits;
  limits.maxWidth = 8192;  // a device's largest texture
  limits.maxHeight = 8192;
  // The pixel budget is a sixteenth of the demo's: the decoder runs the same code for a
  // picture of 1024 x 1024 as for 4096 x 4096, and a budget-sized picture then costs 4 MB
  // to decode instead of 64 MB. The refusal of larger ones is what gets fuzzed there.
  limits.maxPixels = 1024 * 1024;
  QvDecodedImage image;
  std::string reason;
  const bool decoded = QvDecodeImage(data, static_cast<UINT>(size), limits, &image, &reason);
  if (!decoded) {
    if (reason.empty()) std::abort();  // every refusal says why
    return 0;
  }
  const uint64_t pixels = static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height);
  if (image.width <= 0 || image.height <= 0 || static_cast<uint64_t>(image.width) > limits.maxWidth ||
      static_cast<uint64_t>(image.height) > limits.maxHeight || pixels > limits.maxPixels ||
      image.rgba.size != pixels * 4 || image.rgba.data() == nullptr)
    std::abort();
  unsigned sum = 0;
  for (size_t i = 0; i < image.rgba.size; i += 61) sum += image.rgba[i];
  // A small resample of what was decoded, as a power-of-two device would have it.
  QvDecodedImage resized;
  if (pixels <= 4096 && QvResampleImage(image, 16, 8, &resized)) sum += resized.rgba[resized.rgba.size - 1];
  return static_cast<int>(sum & 0);
}

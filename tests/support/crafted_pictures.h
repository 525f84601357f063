// Picture files made byte by byte for the decoder's limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvtest {

// A 54-byte BMP header with no pixels after it. The decoder reads missing bytes as zeros, so
// without a size check first it would make a picture of width * height * 4 bytes from it.
inline std::vector<uint8_t> BmpHeaderOnly(uint32_t width, uint32_t height) {
  std::vector<uint8_t> file(54 + 16, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);  // pixels start
  put32(14, 40);  // info header size
  put32(18, width);
  put32(22, height);
  file[26] = 1;   // planes
  file[28] = 24;  // bits per pixel
  return file;
}

}  // namespace qvtest

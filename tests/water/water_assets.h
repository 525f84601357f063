// The data a water effect is built from: the effect source of the source tree and a
// cube-map picture made in memory.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "particles/source_dir.h"

inline std::string WaterSource() {
  std::ifstream in(SourceDir() + "/assets/shaders/WaterFX.fx", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The six faces side by side, one pixel each, as a 24-bit BMP.
// faces: six ARGB colours in the order +X, -X, +Y, -Y, +Z, -Z.
inline std::vector<uint8_t> CubePicture(const uint32_t (&faces)[6]) {
  const uint32_t width = 6, height = 1, row = 20, pixels = row * height, size = 54 + pixels;
  std::vector<uint8_t> b(size, 0);
  auto put32 = [&b](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, size);
  put32(10, 54);  // pixels follow the two headers
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  b[26] = 1;   // planes
  b[28] = 24;  // bits per pixel
  put32(34, pixels);
  for (uint32_t i = 0; i < width; ++i) {  // blue, green, red
    b[54 + 3 * i + 0] = static_cast<uint8_t>(faces[i]);
    b[54 + 3 * i + 1] = static_cast<uint8_t>(faces[i] >> 8);
    b[54 + 3 * i + 2] = static_cast<uint8_t>(faces[i] >> 16);
  }
  return b;
}

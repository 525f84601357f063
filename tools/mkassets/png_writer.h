// Encodes pictures as PNG files. The bytes depend only on the pixels: no time stamps,
// no text chunks, fixed filter choice and compression level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace art {

// Colour type 6 (RGBA) when the picture has any alpha below 255, else 2 (RGB).
std::vector<uint8_t> EncodePng(const Image& image);

// Writes the bytes to path (through a temporary file, so a failed run leaves nothing half
// written). Throws std::runtime_error when the file cannot be written.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace art

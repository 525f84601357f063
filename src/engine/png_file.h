// Saving one frame as a PNG picture.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// bgra: width x height pixels of B,G,R,A bytes, rows top to bottom. The picture is saved
// as RGB (the alpha of the screen means nothing). The same pixels give the same bytes.
// Throws std::runtime_error naming the file when it cannot be written.
void WritePngFile(const std::string& path, int width, int height, std::span<const uint8_t> bgra);

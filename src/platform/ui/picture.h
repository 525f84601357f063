// Pictures for the form library: files decoded to RGBA, and frames saved as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct QvPicture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgba;  // Width * Height * 4 bytes, top row first
};

// False (picture left empty, reason set when asked for) when the file is missing, not a
// readable picture, damaged, or larger than any picture the demo itself would take.
bool QvLoadPicture(const std::string& path, QvPicture& picture, std::string* reason = nullptr);
bool QvSavePng(const std::string& path, const QvPicture& picture);

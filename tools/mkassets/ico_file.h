// A Windows icon file (.ico) holding the icon at several sizes, each as a PNG image, as
// Windows has read them since Vista: the programs' icon resource is made from it.
#pragma once

#include <cstdint>
#include <vector>

namespace art {

struct IcoImage {
  int size = 0;              // width and height in pixels, 1 to 256
  std::vector<uint8_t> png;  // the PNG file's bytes, 32-bit RGBA
};

// The .ico bytes: the directory (6 bytes, then 16 per image) and the images in order.
// Throws std::invalid_argument for a size out of range or an empty list.
std::vector<uint8_t> BuildIco(const std::vector<IcoImage>& images);

}  // namespace art

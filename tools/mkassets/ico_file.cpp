/*
 * Lays the file out in two passes over the same list: the first writes the directory with sizes
 * and offsets worked out in advance, the second appends the PNG bytes. Both must keep the list's
 * order, or the offsets would point at the wrong image. Numbers go out low byte first whatever the
 * host's byte order.
 */
#include "ico_file.h"

#include <stdexcept>

namespace art {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace

std::vector<uint8_t> BuildIco(const std::vector<IcoImage>& images) {
  if (images.empty() || images.size() > 0xFFFF) throw std::invalid_argument("an icon holds 1 to 65535 images");
  std::vector<uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // an icon (2 would be a cursor)
  Put16(out, static_cast<uint32_t>(images.size()));
  // The first image starts right after the directory: with 6 images at 6 + 16 * 6 = 102.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (const IcoImage& image : images) {
    if (image.size < 1 || image.size > 256) throw std::invalid_argument("an icon image is 1 to 256 pixels wide");
    const uint8_t edge = static_cast<uint8_t>(image.size == 256 ? 0 : image.size);  // 0 stands for 256
    out.push_back(edge);  // width
    out.push_back(edge);  // height
    out.push_back(0);     // no palette
    out.push_back(0);     // reserved
    Put16(out, 1);        // colour planes
    Put16(out, 32);       // bits per pixel
    Put32(out, static_cast<uint32_t>(image.png.size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(image.png.size());
  }
  for (const IcoImage& image : images) out.insert(out.end(), image.png.begin(), image.png.end());
  return out;
}

}  // namespace art

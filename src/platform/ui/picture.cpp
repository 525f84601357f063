#include "platform/ui/picture.h"

#include <fstream>

#include "platform/picture/image_decode.h"

// A private copy of the PNG writer, so it never clashes with another library's.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include "platform/win32/utf8_path.h"

namespace {

// The largest file read at all: a 4096 x 4096 picture stored without compression, and room
// for its chunks. Anything longer cannot be a picture the decoder would take.
constexpr std::streamoff MaxPictureFileBytes = 80ll * 1024 * 1024;

bool Refuse(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return false;
}

}  // namespace

bool QvLoadPicture(const std::string& path, QvPicture& picture, std::string* reason) {
  std::ifstream file(QvPath(path), std::ios::binary | std::ios::ate);  // UTF-8, wide on Windows
  if (!file) return Refuse(reason, "the file cannot be opened");
  const std::streamoff size = file.tellg();
  if (size <= 0) return Refuse(reason, "the file is empty");
  if (size > MaxPictureFileBytes) return Refuse(reason, "the file is too large for a picture");
  std::vector<char> bytes(static_cast<size_t>(size));
  file.seekg(0);
  if (!file.read(bytes.data(), size)) return Refuse(reason, "the file cannot be read");

  // The same decoder, checks and limits as every texture of the demo.
  QvDecodedImage image;
  std::string why;
  if (!QvDecodeImage(bytes.data(), static_cast<UINT>(bytes.size()), QvImageLimits{}, &image, &why))
    return Refuse(reason, why);
  picture.Width = image.width;
  picture.Height = image.height;
  picture.Rgba.assign(image.rgba.data(), image.rgba.data() + image.rgba.size);
  return true;
}

bool QvSavePng(const std::string& path, const QvPicture& picture) {
  return stbi_write_png(path.c_str(), picture.Width, picture.Height, 4, picture.Rgba.data(), picture.Width * 4) != 0;
}

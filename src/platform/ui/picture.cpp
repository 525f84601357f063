#include "platform/ui/picture.h"

// Private copies of the decoders, so they never clash with another library's.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace qvui {

bool LoadPicture(const std::string& path, TPicture& picture) {
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (pixels == nullptr) return false;
  picture.Width = width;
  picture.Height = height;
  picture.Rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(pixels);
  return true;
}

bool SavePng(const std::string& path, const TPicture& picture) {
  return stbi_write_png(path.c_str(), picture.Width, picture.Height, 4, picture.Rgba.data(), picture.Width * 4) != 0;
}

}  // namespace qvui

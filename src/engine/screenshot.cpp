#include "engine/screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

bool IsFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// XDG_PICTURES_DIR="$HOME/Pictures" (or an absolute path) from the user-dirs.dirs file.
std::string UserDirsPictures(const std::string& home) {
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (config.empty()) return {};
  std::ifstream file(config + "/user-dirs.dirs");
  const std::string key = "XDG_PICTURES_DIR=";
  std::string line;
  while (std::getline(file, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    return value;
  }
  return {};
}

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::string PicturesFolder() {
  const std::string home = Environment("HOME");
  for (const std::string& candidate : {Environment("XDG_PICTURES_DIR"), UserDirsPictures(home), home})
    if (IsFolder(candidate)) return candidate;
  return ".";
}

std::string ScreenshotFileName(uint32_t demoTime) {
  char name[64];
  std::snprintf(name, sizeof name, "quorvendalix-%06ums.png", static_cast<unsigned>(demoTime));
  return name;
}

std::string FreeScreenshotPath(const std::string& folder, uint32_t demoTime) {
  const std::string name = ScreenshotFileName(demoTime);
  const std::string stem = folder + "/" + name.substr(0, name.size() - 4);
  std::string path = stem + ".png";
  std::error_code error;
  for (int n = 2; std::filesystem::exists(path, error) && n < 10000; ++n) path = stem + "-" + std::to_string(n) + ".png";
  return path;
}

bool SaveBackBufferPng(IDirect3DDevice9* device, const std::string& path, std::string* error) {
  IDirect3DSurface9* back = nullptr;
  IDirect3DSurface9* copy = nullptr;
  D3DSURFACE_DESC desc{};
  D3DLOCKED_RECT locked{};
  bool read = false;
  std::vector<uint8_t> rgb;
  if (device != nullptr && SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) &&
      back != nullptr && SUCCEEDED(back->GetDesc(&desc)) &&
      SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                    &copy, nullptr)) &&
      SUCCEEDED(device->GetRenderTargetData(back, copy)) && SUCCEEDED(copy->LockRect(&locked, nullptr, 0))) {
    rgb.resize(size_t{desc.Width} * desc.Height * 3);
    for (UINT y = 0; y < desc.Height; ++y) {
      const auto* row = static_cast<const uint8_t*>(locked.pBits) + size_t{y} * locked.Pitch;
      for (UINT x = 0; x < desc.Width; ++x) {  // B, G, R, A in memory
        uint8_t* out = &rgb[(size_t{y} * desc.Width + x) * 3];
        out[0] = row[4 * x + 2];
        out[1] = row[4 * x + 1];
        out[2] = row[4 * x + 0];
      }
    }
    copy->UnlockRect();
    read = true;
  }
  if (copy) copy->Release();
  if (back) back->Release();
  if (!read) {
    *error = "the back buffer could not be read";
    return false;
  }
  std::vector<uint8_t> png;
  const int w = static_cast<int>(desc.Width), h = static_cast<int>(desc.Height);
  if (stbi_write_png_to_func(&AppendBytes, &png, w, h, 3, rgb.data(), w * 3) == 0 || png.empty()) {
    *error = "the picture could not be encoded";
    return false;
  }
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  file.close();
  if (!file) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

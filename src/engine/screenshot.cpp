/*
 * Saves the back buffer as a PNG and works out where to put it. PicturesFolder picks an existing
 * folder, FreeScreenshotPath derives an unused name in it from the demo time, and
 * SaveBackBufferPng copies the pixels to system memory and passes them to WritePngFile. A failed
 * read and a failed write both end as false with a text in `error`, which is written only then and
 * must point to a string.
 */
#include "engine/screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/png_file.h"
#include "platform/win32/system_folders.h"
#include "platform/win32/utf8_path.h"

namespace {

bool IsFolder(const std::string& path) {
  std::error_code error;
  // The error_code overload makes a path that cannot be examined count as no folder instead of
  // throwing.
  return !path.empty() && std::filesystem::is_directory(path, error);
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  // getenv gives null for an unset variable, and a std::string must not be built from null;
  // callers see unset and empty as the same.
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
    // The key has to open the line, so entries commented out with # are passed over; the first
    // match decides.
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // Done after the quotes are stripped, since $HOME is replaced only at the very start: with
    // HOME=/home/user, $HOME/Pictures becomes /home/user/Pictures.
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    return value;
  }
  return {};
}

}  // namespace

std::string PicturesFolder() {
  const std::string home = Environment("HOME");
  // The order is the preference. A candidate that is empty or names no existing folder falls
  // through to the next.
  for (const std::string& candidate :
       {Environment("XDG_PICTURES_DIR"), QvSystemPicturesFolder(), UserDirsPictures(home), home})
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
  // The system's own separator: the saved path is shown to the user.
  const std::string stem = QvPathString(QvPath(folder) / name.substr(0, name.size() - 4));
  std::string path = stem + ".png";
  std::error_code error;
  // The plain name is tested first; when it and "-2" are taken, "-3" is returned. An error from
  // exists reads as not there and ends the loop.
  for (int n = 2; std::filesystem::exists(QvPath(path), error) && n < 10000; ++n) path = stem + "-" + std::to_string(n) + ".png";
  return path;
}

bool SaveBackBufferPng(IDirect3DDevice9* device, const std::string& path, std::string* error) {
  IDirect3DSurface9* back = nullptr;
  IDirect3DSurface9* copy = nullptr;
  D3DSURFACE_DESC desc{};
  D3DLOCKED_RECT locked{};
  bool read = false;
  std::vector<uint8_t> bgra;
  // Each step needs the one before, and && stops at the first failure. The copy takes the back
  // buffer's own size because GetRenderTargetData does not scale, and lies in system memory so
  // that it can be locked and read.
  if (device != nullptr && SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) &&
      back != nullptr && SUCCEEDED(back->GetDesc(&desc)) &&
      SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                    &copy, nullptr)) &&
      SUCCEEDED(device->GetRenderTargetData(back, copy)) && SUCCEEDED(copy->LockRect(&locked, nullptr, 0))) {
    const size_t rowBytes = size_t{desc.Width} * 4;  // B, G, R, A in memory
    bgra.resize(rowBytes * desc.Height);
    // Rows are copied one by one because Pitch, the distance between rows in the surface, may be
    // larger than rowBytes, while WritePngFile expects them packed.
    for (UINT y = 0; y < desc.Height; ++y)
      std::memcpy(&bgra[y * rowBytes], static_cast<const uint8_t*>(locked.pBits) + size_t{y} * locked.Pitch, rowBytes);
    copy->UnlockRect();
    read = true;
  }
  // Runs after success and failure alike; a chain that stopped early leaves the later pointers
  // null.
  if (copy) copy->Release();
  if (back) back->Release();
  if (!read) {
    *error = "the back buffer could not be read";
    return false;
  }
  try {
    WritePngFile(path, static_cast<int>(desc.Width), static_cast<int>(desc.Height), bgra);
  } catch (const std::exception& failure) {
    *error = failure.what();
    return false;
  }
  return true;
}

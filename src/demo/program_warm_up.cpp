/*
 * Reads the program list whole, as raw bytes, and hands it to the device's warm-up extension;
 * every failure on the way returns 0.
 */
#include "demo/program_warm_up.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/d3d9/program_warm_up.h"
#include "platform/win32/utf8_path.h"

unsigned WarmUpPrograms(IDirect3DDevice9* device, const char* file) {
  // The cast yields null when the device does not implement the extension.
  auto* warmUp = dynamic_cast<IQvProgramWarmUp*>(device);
  if (warmUp == nullptr) return 0;
  std::ifstream in(QvPath(file), std::ios::binary);  // UTF-8, wide on Windows
  if (!in) return 0;
  const std::vector<char> list{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  UINT built = 0;
  if (FAILED(warmUp->WarmUpPrograms(list.data(), list.size(), &built, nullptr))) return 0;
  return built;
}

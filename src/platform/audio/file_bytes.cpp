/*
 * Reads a whole file into the caller's vector, replacing what it held, and reports failure through
 * the return value.
 */
#include "platform/audio/file_bytes.h"

#include <fstream>
#include <iterator>

#include "platform/win32/utf8_path.h"

namespace qv::audio {

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(QvPath(path), std::ios::binary);  // UTF-8, wide on Windows
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace qv::audio

/*
 * Gives tests throwaway files and folders, plus byte patterns to fill them. Path names come from
 * one shared counter, and the destructors delete what the constructors made, so the paths are
 * valid only while the owning object lives. Archive bytes are built up in a vector first and then
 * written out in one go.
 */
#include "archive_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <fstream>

#include "program_random.h"

namespace {

// Only makes a name; nothing is created on disk. The process id keeps test programs running side
// by side apart, and the counter keeps calls within one process apart, as in "folder-4242-0" then
// "archive-4242-1".
std::filesystem::path UniquePath(const std::string& stem) {
  static std::atomic<int> counter{0};
  return std::filesystem::path(testing::TempDir()) /
         (stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream buffers, so a failed write may show only once it is flushed.
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

TempFile::TempFile(const std::vector<uint8_t>& bytes) : path_(UniquePath("archive").string() + ".zlr") {
  WriteBytes(path_, bytes);
}

TempFile::~TempFile() {
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

TempFolder::TempFolder() : path_(UniquePath("folder")) { std::filesystem::create_directories(path_); }

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::Write(const std::string& fileName, const std::vector<uint8_t>& bytes) const {
  WriteBytes(path_ / fileName, bytes);
}

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> Noise(size_t count, uint32_t seed) { return qvtest::NoiseBytes(count, seed); }

std::vector<uint8_t> Letters(size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>('A' + i % 26);
  return bytes;
}

void AppendStored(std::vector<uint8_t>& out, const std::string& name, const std::vector<uint8_t>& data) {
  zlr::RawRecord record;
  record.nameLength = static_cast<uint8_t>(name.size());
  record.nameField = name;
  record.size = static_cast<int32_t>(data.size());
  // The data goes in unpacked, so both sizes are equal.
  record.storedSize = record.size;
  zlr::AppendRecord(out, record);
  out.insert(out.end(), data.begin(), data.end());
}

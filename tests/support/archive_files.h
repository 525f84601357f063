// Test helpers: archives written to unique temporary files, and readable patterns of bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "zlr_writer.h"

// Writes bytes to a fresh file under the test temp folder; removes it when destroyed.
class TempFile {
 public:
  explicit TempFile(const std::vector<uint8_t>& bytes);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A fresh empty folder under the test temp folder; removed with its contents when destroyed.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& Path() const { return path_; }
  void Write(const std::string& fileName, const std::vector<uint8_t>& bytes) const;

 private:
  std::filesystem::path path_;
};

std::vector<uint8_t> Text(const std::string& text);
// count bytes of the tests' one random sequence (qvtest::NoiseBytes): poorly compressible.
std::vector<uint8_t> Noise(size_t count, uint32_t seed);
// count bytes 'A'..'Z' repeating: never zero, compresses well.
std::vector<uint8_t> Letters(size_t count);

// A record plus the bytes that follow it, for hand-made archives.
void AppendStored(std::vector<uint8_t>& out, const std::string& name, const std::vector<uint8_t>& data);

// Writes resource archives ("zelResource1.00" files) byte for byte the same for the same input.
// The low-level record writer also lets tests build damaged archives on purpose.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace zlr {

inline constexpr char kMagic[] = "zelResource1.00";  // 15 characters, written without terminator
inline constexpr size_t kMagicSize = 15;
inline constexpr size_t kRecordSize = 68;
inline constexpr size_t kMaxNameLength = 40;

// Entry kinds as the archive labels them; the reader treats all of them as plain bytes.
enum Kind : uint8_t { kBitmap = 1, kJpeg = 2, kData = 3, kOtherData = 4 };

class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One entry to pack.
struct PackEntry {
  std::string name;          // 1..40 ASCII characters
  uint8_t kind = kData;
  bool compressed = true;    // deflate into a zlib stream, else store as is
  std::vector<uint8_t> data;
};

// The raw fields of one directory record, written exactly as given (no checks), so a
// test can describe records no packer would write.
struct RawRecord {
  uint8_t nameLength = 0;
  std::string nameField;     // up to 40 bytes; the rest of the field is zero
  uint8_t kind = kData;
  int32_t size = 0;
  int32_t storedSize = 0;
  uint8_t compressed = 0;
};

void AppendInt32(std::vector<uint8_t>& out, int32_t value);  // little-endian
void AppendHeader(std::vector<uint8_t>& out, int32_t entryCount);
void AppendRecord(std::vector<uint8_t>& out, const RawRecord& record);

// zlib stream (with header) at the best compression level.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data);

// The whole archive. Throws WriteError on an empty or too long name, a name used twice
// (names are looked up case-insensitively) or data too large for the 32-bit size fields.
std::vector<uint8_t> BuildArchive(const std::vector<PackEntry>& entries);

// Writes the archive through a temporary file and a rename, so a failed run never
// leaves a half-written archive behind.
void WriteArchiveFile(const std::filesystem::path& path, const std::vector<PackEntry>& entries);

// Kind from a file name's extension: .bmp bitmap, .jpg/.jpeg JPEG, anything else data.
uint8_t KindForPath(const std::filesystem::path& path);

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path);

}  // namespace zlr

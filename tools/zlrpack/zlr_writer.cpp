/*
 * Builds a complete archive in memory and then puts it on disk in one step. After the header, each
 * entry is a fixed-size record followed directly by its stored bytes. There is no table of
 * offsets, so the next record is found only by adding the stored size of the current one.
 * BuildArchive does the checking and works out the sizes, while AppendRecord just lays out what it
 * is given.
 */
#include "zlr_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits>
#include <set>

namespace zlr {

namespace {

// Changes ASCII letters only and ignores the locale. The result serves as a key for finding
// duplicates; the archive keeps the name as it was written.
std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The size fields are signed 32-bit, so the limit is 2147483647. The name is used only in the
// message.
int32_t CheckedSize(size_t size, const std::string& name) {
  if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw WriteError("entry \"" + name + "\" is too large for the archive");
  return static_cast<int32_t>(size);
}

void AppendZeros(std::vector<uint8_t>& out, size_t count) { out.insert(out.end(), count, 0); }

}  // namespace

void AppendInt32(std::vector<uint8_t>& out, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  // Lowest byte first: 68 becomes 44 00 00 00 in hex. Shifting the unsigned copy keeps negative
  // values well defined, so -1 gives four FF bytes.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(bits >> shift));
}

void AppendHeader(std::vector<uint8_t>& out, int32_t entryCount) {
  out.insert(out.end(), kMagic, kMagic + kMagicSize);
  AppendInt32(out, entryCount);
}

void AppendRecord(std::vector<uint8_t>& out, const RawRecord& record) {
  const size_t start = out.size();
  out.push_back(record.nameLength);                                   // 0
  // A longer name field is cut and a shorter one padded with zeros, so the fields after it stay at
  // their offsets. The length byte is not adjusted to match; the caller sets both.
  const size_t nameBytes = std::min(record.nameField.size(), kMaxNameLength);
  out.insert(out.end(), record.nameField.begin(), record.nameField.begin() + static_cast<long>(nameBytes));
  AppendZeros(out, kMaxNameLength - nameBytes);                       // 1..40
  out.push_back(record.kind);                                         // 41
  AppendZeros(out, 6);                                                // 42..47 unused
  AppendInt32(out, record.size);                                      // 48
  AppendInt32(out, record.storedSize);                                // 52
  AppendZeros(out, 8);                                                // 56..63 unused
  out.push_back(record.compressed);                                   // 64
  AppendZeros(out, 3);                                                // 65..67 unused
  // The parts add up to 1 + 40 + 1 + 6 + 4 + 4 + 8 + 1 + 3 = 68. A mismatch is a mistake in this
  // function and not in the input, hence logic_error instead of WriteError.
  if (out.size() - start != kRecordSize) throw std::logic_error("directory record size");
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
  // Passed to compress2 as the room available and changed by it to the bytes used, which is why
  // the buffer is cut afterwards. compressBound gives the worst case, so the output always fits.
  uLongf length = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> out(length);
  if (compress2(out.data(), &length, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw WriteError("deflate failed");
  out.resize(length);
  return out;
}

std::vector<uint8_t> BuildArchive(const std::vector<PackEntry>& entries) {
  std::vector<uint8_t> out;
  AppendHeader(out, CheckedSize(entries.size(), "count"));
  std::set<std::string> seen;
  for (const PackEntry& entry : entries) {
    if (entry.name.empty() || entry.name.size() > kMaxNameLength)
      throw WriteError("entry name \"" + entry.name + "\" must have 1 to 40 characters");
    // The set holds upper-case names, so "Logo" after "LOGO" fails to insert and is reported.
    if (!seen.insert(UpperAscii(entry.name)).second)
      throw WriteError("entry name \"" + entry.name + "\" is used twice (names ignore letter case)");
    RawRecord record;
    record.nameLength = static_cast<uint8_t>(entry.name.size());
    record.nameField = entry.name;
    record.kind = entry.kind;
    // Checked before Deflate, which casts the size to uLong, a type of only 32 bits on some
    // platforms.
    record.size = CheckedSize(entry.data.size(), entry.name);
    if (entry.compressed) {
      const std::vector<uint8_t> stream = Deflate(entry.data);
      // Needs its own check because data that does not compress comes out slightly larger than it
      // went in. Such an entry is still written deflated.
      record.storedSize = CheckedSize(stream.size(), entry.name);
      record.compressed = 1;
      AppendRecord(out, record);
      out.insert(out.end(), stream.begin(), stream.end());
    } else {
      record.storedSize = record.size;  // the bytes that follow the record
      AppendRecord(out, record);
      out.insert(out.end(), entry.data.begin(), entry.data.end());
    }
  }
  return out;
}

void WriteArchiveFile(const std::filesystem::path& path, const std::vector<PackEntry>& entries) {
  // Built before any file is touched, so a rejected entry leaves the disk as it was.
  const std::vector<uint8_t> bytes = BuildArchive(entries);
  std::filesystem::path temporary = path;
  // Appends to the whole name, as in "out.zlr.tmp". The temporary file thus lies in the target's
  // folder, and the rename need not cross file systems.
  temporary += ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) throw WriteError("cannot create " + temporary.string());
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Pushes out buffered bytes so that a full disk shows up before the rename. It also catches a
    // failed write, whose error state persists. The block then closes the file, because Windows
    // may refuse to rename an open one.
    if (!file.flush()) throw WriteError("cannot write " + temporary.string());
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) throw WriteError("cannot rename " + temporary.string() + " to " + path.string() + ": " + error.message());
}

uint8_t KindForPath(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  // Lower-casing makes "A.JPG" a JPEG too. The lambda takes unsigned char because tolower is
  // undefined for negative values.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".bmp") return kBitmap;
  if (extension == ".jpg" || extension == ".jpeg") return kJpeg;
  return kData;
}

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw WriteError("cannot open " + path.string());
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw WriteError("cannot read " + path.string());
  return data;
}

}  // namespace zlr

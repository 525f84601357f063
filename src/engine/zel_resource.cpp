#include "engine/zel_resource.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "engine/zel_error.h"
#include "platform/files/utf8_files.h"

namespace {

constexpr char kMagic[] = "zelResource1.00";
constexpr size_t kMagicSize = 15;
// Deflate never expands more than this, so a larger size cannot come from the stored stream.
constexpr int64_t kMaxInflateRatio = 1032;

constexpr size_t kNameLengthAt = 0, kNameAt = 1, kKindAt = 41, kSizeAt = 48, kStoredSizeAt = 52,
                 kCompressedAt = 64;

int32_t Int32At(const uint8_t* bytes) {
  const uint32_t bits = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                        static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return static_cast<int32_t>(bits);
}

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Frees the bytes and zeroes every field, as a lookup that found nothing leaves the record.
void ClearEntry(TzelResourceEntry& entry) {
  TzelResource::FreeEntry(entry);
  entry.Name.clear();
  entry.Kind = 0;
  entry.Size = 0;
  entry.StoredSize = 0;
  entry.Compressed = 0;
}

// Inflates a zlib stream into out, at most outSize bytes. A stream that ends early (or
// holds more than outSize bytes) is not an error: out keeps what it had past the end.
void Inflate(const std::vector<uint8_t>& stream, uint8_t* out, int32_t outSize) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw EzelInflateError();
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = out;
  z.avail_out = static_cast<uInt>(outSize);
  const int result = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  if (result != Z_STREAM_END && result != Z_BUF_ERROR && result != Z_OK) throw EzelInflateError();
}

}  // namespace

TzelResourceEntry::~TzelResourceEntry() { delete[] Data; }

TzelResource::TzelResource() { ClearState(); }

TzelResource::~TzelResource() {
  Close();
  ClearState();
}

void TzelResource::ClearState() {
  RawData = true;
  FreePrevious = true;
  EntryCount = 0;
  EntriesRead = 0;
  FileName.clear();
  LastError.clear();
}

bool TzelResource::Open(const std::string& fileName) {
  if (File != nullptr) return true;
  EntryCount = 0;
  EntriesRead = 0;
  FileName = fileName;
  File = QvOpenFile(fileName, "rb");
  struct stat info{};
  int error = File == nullptr ? errno : (fstat(fileno(File), &info) != 0 ? errno : 0);
  if (error == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
  if (error != 0) {
    if (File != nullptr) std::fclose(File);
    File = nullptr;
    throw EzelFileOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(error));
  }
  FileSize = info.st_size;

  char magic[kMagicSize];
  if (!ReadExactly(magic, kMagicSize) || std::memcmp(magic, kMagic, kMagicSize) != 0) {
    LastError = "Not zel resource file! (Open/Load)";
    // An empty file is most often a copy or a download that did not finish: say so.
    if (FileSize == 0) LastError += " The file is empty (0 bytes).";
    return false;
  }
  uint8_t count[4];
  if (ReadExactly(count, sizeof count)) EntryCount = Int32At(count);
  return true;
}

void TzelResource::Rewind() {
  Open(FileName);
  std::fseek(File, kDirectoryStart, SEEK_SET);
  EntriesRead = 0;
}

void TzelResource::Close() {
  if (File != nullptr) std::fclose(File);
  File = nullptr;
  FileSize = 0;
  EntryCount = 0;
}

void TzelResource::FreeEntry(TzelResourceEntry& entry) {
  delete[] entry.Data;
  entry.Data = nullptr;
}

bool TzelResource::ReadByName(const std::string& name, TzelResourceEntry& entry) {
  Rewind();
  const std::string upperName = UpperAscii(name);
  const Lookup lookup = Search(&upperName, entry);
  if (lookup == Lookup::Found && ReadData(entry)) return true;
  ClearEntry(entry);
  switch (lookup) {
    case Lookup::Found:
      LastError = name + " resource data could not be read! (ReadByName)";
      break;
    case Lookup::CutShort:
      LastError = name + " resource not found: the archive is cut short, its directory ends after " +
                  std::to_string(EntriesRead) + " of " + std::to_string(EntryCount) + " entries! (ReadByName)";
      break;
    case Lookup::Damaged:
      LastError = name + " resource not found: the archive is damaged, entry " + std::to_string(EntriesRead) +
                  " of its directory has sizes the file cannot hold! (ReadByName)";
      break;
    case Lookup::NotFound:
      LastError = name + " resource not found! (ReadByName, ReadByNumber)";
      break;
  }
  return false;
}

bool TzelResource::CheckDirectory() {
  Rewind();
  TzelResourceEntry entry;
  switch (Search(nullptr, entry)) {
    case Lookup::CutShort:
      LastError = "the archive is cut short: its directory ends after entry " + std::to_string(EntriesRead) +
                  " of " + std::to_string(EntryCount) + ".";
      return false;
    case Lookup::Damaged:
      // Sizes of their own are the most common: a download or copy that stopped early.
      if ((entry.Compressed != 0 ? entry.StoredSize : entry.Size) >= 0)
        LastError = "the archive is cut short: the file ends inside entry " + std::to_string(EntriesRead) +
                    " of the " + std::to_string(EntryCount) + " its directory lists.";
      else
        LastError = "the archive is damaged: entry " + std::to_string(EntriesRead) + " of " +
                    std::to_string(EntryCount) + " in its directory has a negative size.";
      return false;
    case Lookup::Found:
    case Lookup::NotFound:
      break;
  }
  return true;
}

// Walks the directory from the current record; a null name matches nothing. Found leaves
// the file at the entry's bytes with the record's fields in entry. A record whose bytes the
// file cannot hold, or a directory cut short, ends the search: nothing after it can be trusted.
TzelResource::Lookup TzelResource::Search(const std::string* upperName, TzelResourceEntry& entry) {
  while (EntriesRead < EntryCount) {
    uint8_t record[kRecordSize];
    if (!ReadExactly(record, kRecordSize)) return Lookup::CutShort;
    ++EntriesRead;
    const uint8_t nameLength = record[kNameLengthAt];
    entry.Name.assign(reinterpret_cast<const char*>(record + kNameAt),
                      nameLength <= kMaxNameLength ? nameLength : kMaxNameLength);
    entry.Kind = record[kKindAt];
    entry.Size = Int32At(record + kSizeAt);
    entry.StoredSize = Int32At(record + kStoredSizeAt);
    entry.Compressed = record[kCompressedAt];

    const int64_t stored = entry.Compressed != 0 ? entry.StoredSize : entry.Size;
    if (stored < 0 || stored > FileSize - Position()) return Lookup::Damaged;
    // A name length past the name field is a damaged record: it matches nothing.
    if (upperName != nullptr && nameLength <= kMaxNameLength && UpperAscii(entry.Name) == *upperName) {
      const bool sizeFits = entry.Size >= 0 && (entry.Compressed == 0 ||
                                                entry.Size <= kMaxInflateRatio * int64_t{entry.StoredSize});
      return sizeFits ? Lookup::Found : Lookup::Damaged;
    }
    if (fseeko(File, static_cast<off_t>(stored), SEEK_CUR) != 0) return Lookup::CutShort;
  }
  return Lookup::NotFound;
}

bool TzelResource::ReadData(TzelResourceEntry& entry) {
  if (FreePrevious) FreeEntry(entry);
  // Zero-filled, so a compressed stream that ends early leaves defined bytes behind it.
  entry.Data = new (std::nothrow) uint8_t[static_cast<size_t>(entry.Size)]();
  if (entry.Data == nullptr) return false;
  if (entry.Compressed == 0) return ReadExactly(entry.Data, entry.Size);

  std::vector<uint8_t> stream;
  try {
    stream.resize(static_cast<size_t>(entry.StoredSize));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!ReadExactly(stream.data(), entry.StoredSize)) return false;
  Inflate(stream, entry.Data, entry.Size);
  return true;
}

bool TzelResource::ReadExactly(void* buffer, int64_t count) {
  return count == 0 || std::fread(buffer, 1, static_cast<size_t>(count), File) == static_cast<size_t>(count);
}

int64_t TzelResource::Position() const { return ftello(File); }

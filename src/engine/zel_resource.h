// Reader of the resource archive: one file holding every picture, shader and effect source,
// handed out entry by entry by name.
//
// File layout (little-endian, no padding): the 15 characters "zelResource1.00", a signed
// 32-bit entry count, then per entry a 68-byte directory record followed by the entry's bytes.
// Record: name length (1 byte, 0..40), name (40 bytes), kind (1), unused (6), size (int32,
// length after inflating), stored size (int32, length of the zlib stream that follows when
// compressed), unused (8), compressed flag (1), unused (3).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// One entry as read from the archive. The caller owns one record and passes it to
// ReadByName again and again; it keeps the bytes of the last entry read until FreeEntry,
// the next successful read or a failed lookup.
struct TzelResourceEntry {
  TzelResourceEntry() = default;
  ~TzelResourceEntry();
  TzelResourceEntry(const TzelResourceEntry&) = delete;
  TzelResourceEntry& operator=(const TzelResourceEntry&) = delete;

  std::string Name;       // at most 40 characters
  uint8_t Kind = 0;       // 1 bitmap, 2 JPEG, 3 or 4 other data; every kind is read as plain bytes
  int32_t Size = 0;       // bytes in Data
  int32_t StoredSize = 0;
  uint8_t Compressed = 0;
  uint8_t* Data = nullptr;  // Size bytes, owned by the record
};

class TzelResource {
 public:
  static constexpr int32_t kRecordSize = 68;
  static constexpr int32_t kMaxNameLength = 40;
  static constexpr int64_t kDirectoryStart = 19;  // magic and entry count

  TzelResource();
  ~TzelResource();
  TzelResource(const TzelResource&) = delete;
  TzelResource& operator=(const TzelResource&) = delete;

  // True when the magic matches (or a file is already open). A wrong magic returns False,
  // sets LastError and keeps the file open with no entries. Throws EzelFileOpenError when
  // the file cannot be opened.
  bool Open(const std::string& fileName);
  // Reopens the stored file name when closed, then goes back to the first record.
  void Rewind();
  // Searches from the first record on every call, names compared whole in ASCII upper case.
  // Found: Entry holds the record and its bytes, True. Not found, or an entry the file cannot
  // hold: Entry is freed and cleared, LastError set, False. Throws EzelInflateError ("Error")
  // on a corrupt compressed stream.
  bool ReadByName(const std::string& name, TzelResourceEntry& entry);
  // Walks the whole directory: True when every record the count announces is there and its
  // bytes fit the file. Otherwise False, with LastError saying how far the directory goes.
  bool CheckDirectory();
  void Close();
  static void FreeEntry(TzelResourceEntry& entry);
  void ClearState();

  bool IsOpen() const { return File != nullptr; }

  int32_t EntryCount = 0;
  int32_t EntriesRead = 0;  // directory records read in the running search
  std::string FileName;
  std::string LastError;
  bool RawData = true;       // every entry is delivered as plain bytes
  bool FreePrevious = true;  // a record's old bytes are released before new ones are read into it

 private:
  // CutShort: the file ends inside the directory; Damaged: a record whose sizes the file
  // cannot hold. Either ends the search, and the lookup's error says which it was.
  enum class Lookup { Found, NotFound, CutShort, Damaged };
  Lookup Search(const std::string* upperName, TzelResourceEntry& entry);
  bool ReadData(TzelResourceEntry& entry);
  bool ReadExactly(void* buffer, int64_t count);
  int64_t Position() const;

  std::FILE* File = nullptr;
  int64_t FileSize = 0;  // taken when the file is opened
};

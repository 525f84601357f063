// The reader on damaged archives: it finds nothing (or fails the one lookup) and says where
// the damage is, never reads past what the file holds, and never loops for ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "archive_files.h"
#include "engine/zel_error.h"
#include "engine/zel_resource.h"

namespace {

// Builds small archives byte by byte, breaks one thing in each, and checks what the reader
// answers. Header, Record and the append helpers assemble the bytes, a TempFile puts them on disk,
// and TzelResource opens and searches that file. The first tests cover the directory, by lookup
// and by CheckDirectory, and then the magic and the count. The later ones cover the entry data: a
// file that shrinks while open, and zlib streams that are short, mismatched or corrupt. Expected
// error texts are compared whole, so changing a message in the reader means changing it here too.
constexpr char kNotFound[] = " resource not found! (ReadByName, ReadByNumber)";

// Here `read` counts the complete records before the file ended and `count` is what the header
// announced, so CutShort(2, 5) reads "after 2 of 5 entries".
std::string CutShort(int read, int count) {
  return " resource not found: the archive is cut short, its directory ends after " + std::to_string(read) +
         " of " + std::to_string(count) + " entries! (ReadByName)";
}

// Entry numbers in the messages start at 1: Damaged(1) blames the first record of the directory.
std::string Damaged(int entry) {
  return " resource not found: the archive is damaged, entry " + std::to_string(entry) +
         " of its directory has sizes the file cannot hold! (ReadByName)";
}

// Writes both sizes exactly as given and adds no data bytes, so a test can make the record
// disagree with what follows it. The caller appends the data itself.
zlr::RawRecord Record(const std::string& name, int32_t size, int32_t storedSize, uint8_t compressed) {
  zlr::RawRecord record;
  record.nameLength = static_cast<uint8_t>(name.size());
  record.nameField = name;
  record.size = size;
  record.storedSize = storedSize;
  record.compressed = compressed;
  return record;
}

// Only the magic and the count. The count is not tied to what gets appended later, which is how
// the tests announce more or fewer records than the file has.
std::vector<uint8_t> Header(int32_t count) {
  std::vector<uint8_t> bytes;
  zlr::AppendHeader(bytes, count);
  return bytes;
}

// One damaged archive and one lookup in it. Several cases may share the same bytes and differ only
// in the name asked.
struct DamageCase {
  const char* what;
  std::vector<uint8_t> bytes;
  std::string asked;
  bool found;
  // A record cut off by the end of the file is not counted, while a complete record with
  // impossible sizes is.
  int32_t entriesRead;  // directory records read by the lookup
  std::string error;    // the lookup's error after the asked name, when nothing is found
};

std::vector<DamageCase> DamageCases() {
  std::vector<DamageCase> cases;
  {
    // The count decides how many records are searched, not the file length. With a count of 0 or
    // below the well-formed record that follows is not looked at, and the answer is the plain "not
    // found" text, not a damage report.
    cases.push_back({"count 0", Header(0), "Water", false, 0, kNotFound});
    AppendStored(cases.back().bytes, "Water", Text("unreachable"));
  }
  {
    cases.push_back({"negative count", Header(-3), "Water", false, 0, kNotFound});
    AppendStored(cases.back().bytes, "Water", Text("unreachable"));
  }
  // Four records are promised and the file ends right after the count, so the search stops with
  // none read.
  cases.push_back({"header without records", Header(4), "Water", false, 0, CutShort(0, 4)});
  {
    // The directory announces five records but the file ends after two.
    cases.push_back({"short directory, name missing", Header(5), "fog", false, 2, CutShort(2, 5)});
    AppendStored(cases.back().bytes, "Water", Text("w"));
    AppendStored(cases.back().bytes, "Floor", Text("f"));
    // The same bytes, but the name sits in the second record. The missing three records matter
    // only to a search that has to go on past the second, so this lookup succeeds without an
    // error.
    cases.push_back({"short directory, name present", cases.back().bytes, "Floor", true, 2, ""});
  }
  {
    // A record cut in the middle.
    cases.push_back({"half a record", Header(2), "fog", false, 1, CutShort(1, 2)});
    AppendStored(cases.back().bytes, "Water", Text("w"));
    AppendStored(cases.back().bytes, "fog", Text("f"));
    // An entry with one data byte takes 68 + 1 = 69 bytes, so dropping 40 leaves 29 bytes of the
    // second record. That is too few for a record, and only the first one counts as read.
    cases.back().bytes.resize(cases.back().bytes.size() - 40);
  }
  {
    // Name length 45: the bytes after the name field are never taken as name; the
    // record matches nothing, and its data is still skipped.
    std::vector<uint8_t> bytes = Header(2);
    // The record is sound apart from its name length, and its three data bytes do follow. The
    // reader can therefore step over it to the next record.
    zlr::RawRecord bad = Record("Water", 3, 3, 0);
    bad.nameLength = 45;
    bad.nameField = "Water";
    zlr::AppendRecord(bytes, bad);
    bytes.insert(bytes.end(), {'a', 'b', 'c'});
    AppendStored(bytes, "fog", Text("f"));
    cases.push_back({"name length above 40 matches nothing", bytes, "Water", false, 2, kNotFound});
    // Finding "fog" shows that the skip landed on the right byte: past the 68-byte record and its
    // three data bytes.
    cases.push_back({"record after a long name length is found", bytes, "fog", true, 2, ""});
    std::vector<uint8_t> full = Header(1);
    // The field holds 40 characters and the lookup asks for those same 40. A reader that merely
    // clamped 255 down to 40 would match here, so the case tells clamping from rejecting.
    bad.nameLength = 255;
    bad.nameField = std::string(40, 'X');
    zlr::AppendRecord(full, bad);
    full.insert(full.end(), {'a', 'b', 'c'});
    cases.push_back({"name length 255 with a full name field", full, std::string(40, 'X'), false, 1, kNotFound});
  }
  {
    std::vector<uint8_t> bytes = Header(2);
    zlr::AppendRecord(bytes, Record("Water", -1, 0, 0));
    AppendStored(bytes, "fog", Text("f"));
    // A record is found by stepping over the data of the one before it, so once the sizes make no
    // sense the place of "fog" is unknown. The search stops at entry 1 although a good record
    // follows.
    cases.push_back({"negative size ends the search", bytes, "fog", false, 1, Damaged(1)});
    // The sizes are judged even when the name matches, so the asked entry gets the same damage
    // report and no data.
    cases.push_back({"negative size of the asked entry", bytes, "Water", false, 1, Damaged(1)});
  }
  {
    std::vector<uint8_t> bytes = Header(2);
    // Taken as a distance, -20 would move the reader backwards: the record ends at 19 + 68 = 87,
    // and 87 - 20 = 67 lies inside the record just read.
    zlr::AppendRecord(bytes, Record("Water", 10, -20, 1));
    AppendStored(bytes, "fog", Text("f"));
    cases.push_back({"negative stored size ends the search", bytes, "fog", false, 1, Damaged(1)});
  }
  {
    std::vector<uint8_t> bytes = Header(2);
    // 0x7fffffff is 2147483647, the largest int32_t. Added to the data offset of 87 it no longer
    // fits in 32 bits, so a bounds check has to be done in a wider type or by subtraction.
    zlr::AppendRecord(bytes, Record("Water", 0x7fffffff, 0x7fffffff, 0));
    AppendStored(bytes, "fog", Text("f"));
    cases.push_back({"size past the end of the file", bytes, "Water", false, 1, Damaged(1)});
    cases.push_back({"size past the end hides later records", bytes, "fog", false, 1, Damaged(1)});
  }
  {
    std::vector<uint8_t> bytes = Header(1);
    const std::vector<uint8_t> stream = zlr::Deflate(Text("tiny"));
    // The stored size is right here and only the inflated size is absurd. Deflate expands by at
    // most about 1032 to 1, so 0x7ffffff0 bytes would need a stream of roughly 2 MB, while this
    // one holds four letters. The entry has to be refused before a buffer of that size is asked
    // for.
    zlr::AppendRecord(bytes, Record("Water", 0x7ffffff0, static_cast<int32_t>(stream.size()), 1));
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    cases.push_back({"inflated size no stream that short can give", bytes, "Water", false, 1, Damaged(1)});
  }
  {
    std::vector<uint8_t> bytes = Header(1);
    const std::vector<uint8_t> stream = zlr::Deflate(Text("tiny"));
    // The stored size matches the stream, so the record could be skipped correctly. The negative
    // inflated size alone makes it damaged.
    zlr::AppendRecord(bytes, Record("Water", -5, static_cast<int32_t>(stream.size()), 1));
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    cases.push_back({"negative inflated size", bytes, "Water", false, 1, Damaged(1)});
  }
  return cases;
}

// Opening succeeds for all of these files, since the magic is intact; the damage shows up only in
// the lookup. Each case gets its own file and reader, so EntriesRead and LastError belong to that
// one lookup.
TEST(ResourceFaults, DamagedDirectoriesFindNothingPastTheDamage) {
  for (const DamageCase& c : DamageCases()) {
    SCOPED_TRACE(c.what);
    TempFile file(c.bytes);
    TzelResource archive;
    ASSERT_TRUE(archive.Open(file.Path()));
    TzelResourceEntry entry;
    EXPECT_EQ(archive.ReadByName(c.asked, entry), c.found);
    EXPECT_EQ(archive.EntriesRead, c.entriesRead);
    if (c.found) {
      EXPECT_NE(entry.Data, nullptr);
    } else {
      EXPECT_EQ(entry.Data, nullptr);
      EXPECT_EQ(entry.Size, 0);
      // The lookup's message starts with the asked name and goes straight on with the text, which
      // is why the expected strings begin with a space.
      EXPECT_EQ(archive.LastError, c.asked + c.error);
    }
  }
}

// The whole directory walked once, so the load can say the archive's fault once, for the file.
TEST(ResourceFaults, CheckDirectorySaysHowFarTheDirectoryGoes) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string error;  // empty: the directory is whole
  };
  std::vector<Case> cases;
  cases.push_back({"whole", Header(2), ""});
  AppendStored(cases.back().bytes, "Water", Text("w"));
  AppendStored(cases.back().bytes, "fog", Text("f"));
  // The file ends cleanly between two entries here. The next case cuts inside a record, and both
  // are reported by the last entry that was complete.
  cases.push_back({"count 3, one entry follows", Header(3),
                   "the archive is cut short: its directory ends after entry 1 of 3."});
  AppendStored(cases.back().bytes, "Water", Text("w"));
  cases.push_back({"the second record cut", Header(2),
                   "the archive is cut short: its directory ends after entry 1 of 2."});
  AppendStored(cases.back().bytes, "Water", Text("w"));
  const size_t firstEntryEnds = cases.back().bytes.size();
  AppendStored(cases.back().bytes, "fog", Text("f"));
  // 30 of the 68 bytes of the second record remain, so it does not count and the report names
  // entry 1.
  cases.back().bytes.resize(firstEntryEnds + 30);
  cases.push_back({"the last entry's bytes cut", Header(2),
                   "the archive is cut short: the file ends inside entry 2 of the 2 its directory lists."});
  AppendStored(cases.back().bytes, "Water", Text("w"));
  AppendStored(cases.back().bytes, "fog", Text("four"));
  // Both records are complete and only the data of "fog" is short, two bytes of four. The message
  // therefore speaks of the file ending inside entry 2, not of the directory ending.
  cases.back().bytes.resize(cases.back().bytes.size() - 2);
  cases.push_back({"negative size", Header(2), "the archive is damaged: entry 1 of 2 in its directory has a negative size."});
  zlr::AppendRecord(cases.back().bytes, Record("Water", -1, 0, 0));
  AppendStored(cases.back().bytes, "fog", Text("f"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFile file(c.bytes);
    TzelResource archive;
    ASSERT_TRUE(archive.Open(file.Path()));
    // The result and the text go together: true with an empty LastError, false with the fault
    // described.
    EXPECT_EQ(archive.CheckDirectory(), c.error.empty());
    EXPECT_EQ(archive.LastError, c.error);
    // Lookups still work as before the walk.
    TzelResourceEntry entry;
    // "Water" is the first entry and is intact in the cut archives, so it is still found after the
    // walk. Only in the negative size case is it the damaged record itself. Wrapping one side in
    // std::string makes this compare the text and not two pointers.
    EXPECT_EQ(archive.ReadByName("Water", entry), c.what != std::string("negative size"));
  }
}

TEST(ResourceFaults, WrongMagicOpensWithNoEntries) {
  std::vector<uint8_t> lowerCase = Header(1);
  // The magic starts with a small z, so this changes one letter's case and nothing else.
  lowerCase[0] = 'Z';  // the comparison is case-sensitive
  AppendStored(lowerCase, "Water", Text("w"));
  std::vector<uint8_t> otherVersion = Header(1);
  // Index 14 is the last of the 15 magic characters, which turns 1.00 into 1.01.
  otherVersion[14] = '1';
  AppendStored(otherVersion, "Water", Text("w"));
  const std::string notZel = "Not zel resource file! (Open/Load)";
  struct Case {
    std::vector<uint8_t> bytes;
    std::string error;
  };
  const Case cases[] = {{lowerCase, notZel},
                        {otherVersion, notZel},
                        {Text("zelResource1.0"), notZel},
                        {{}, notZel + " The file is empty (0 bytes)."}};
  for (const auto& [bytes, error] : cases) {
    SCOPED_TRACE(std::string(bytes.begin(), bytes.end()).substr(0, 15));
    TempFile file(bytes);
    TzelResource archive;
    EXPECT_FALSE(archive.Open(file.Path()));
    EXPECT_EQ(archive.LastError, error);
    // Open reports false yet leaves the file open with a count of 0. The later lookup then finds
    // no records and gives the ordinary "not found" text, which replaces the magic error in
    // LastError.
    EXPECT_TRUE(archive.IsOpen());
    EXPECT_EQ(archive.EntryCount, 0);
    TzelResourceEntry entry;
    EXPECT_FALSE(archive.ReadByName("Water", entry));
    EXPECT_EQ(archive.EntriesRead, 0);
    EXPECT_EQ(archive.LastError, std::string("Water") + kNotFound);
  }
}

TEST(ResourceFaults, MagicWithoutCountOpensEmpty) {
  // The 15 magic bytes and a single byte of the four-byte count. Part of a count is treated as no
  // entries, and Open still returns true because the magic matched.
  TempFile file(Text("zelResource1.00\x01"));
  TzelResource archive;
  EXPECT_TRUE(archive.Open(file.Path()));
  EXPECT_EQ(archive.EntryCount, 0);
}

TEST(ResourceFaults, ShortDataReadFailsTheLookupAndClearsTheEntry) {
  for (const bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "stored");
    TempFile file(zlr::BuildArchive({{"texEye", zlr::kJpeg, false, Text("eye")},
                                     {"Water", zlr::kData, compressed, Noise(4000, 3)}}));
    TzelResource archive;
    ASSERT_TRUE(archive.Open(file.Path()));
    TzelResourceEntry entry;
    // Fills the record first, so the checks after the failed lookup show that the old name, size
    // and data pointer were really cleared.
    ASSERT_TRUE(archive.ReadByName("texEye", entry));
    // The file shrinks under the open reader: the directory still fits, the data does not.
    std::filesystem::resize_file(file.Path(), std::filesystem::file_size(file.Path()) - 100);
    EXPECT_FALSE(archive.ReadByName("Water", entry));
    EXPECT_EQ(entry.Data, nullptr);
    EXPECT_EQ(entry.Size, 0);
    EXPECT_EQ(entry.Name, "");
    // The message is the one for a failed data read, not the damaged-directory text: the sizes
    // passed the directory check and the read itself came up short.
    EXPECT_EQ(archive.LastError, "Water resource data could not be read! (ReadByName)");
  }
}

// The inflated bytes: a prefix of the original, then zeros up to Size.
void ExpectPrefixThenZeros(const TzelResourceEntry& entry, const std::vector<uint8_t>& original) {
  ASSERT_NE(entry.Data, nullptr);
  const std::vector<uint8_t> data(entry.Data, entry.Data + entry.Size);
  const auto firstZero = std::find(data.begin(), data.end(), 0);
  const size_t produced = static_cast<size_t>(firstZero - data.begin());
  EXPECT_GT(produced, 0u);
  EXPECT_LT(produced, data.size());
  EXPECT_TRUE(std::equal(data.begin(), firstZero, original.begin()));
  EXPECT_TRUE(std::all_of(firstZero, data.end(), [](uint8_t b) { return b == 0; }));
}

TEST(ResourceFaults, StreamCutShortFillsTheRestWithZeros) {
  const std::vector<uint8_t> original = Letters(20000);
  // Poorly compressible tail so that half the stream holds a real share of the data.
  std::vector<uint8_t> data = original;
  const std::vector<uint8_t> noise = Noise(20000, 9);
  // Maps the noise to capital letters, for example 27 % 26 = 1 gives 'B'. None of them is zero,
  // which ExpectPrefixThenZeros depends on.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>('A' + noise[i] % 26);
  std::vector<uint8_t> stream = zlr::Deflate(data);
  stream.resize(stream.size() / 2);
  std::vector<uint8_t> bytes = Header(1);
  // The stored size is that of the halved stream, so the directory agrees with the file and only
  // the inflating runs out of input. The lookup counts as a success.
  zlr::AppendRecord(bytes, Record("Water", static_cast<int32_t>(data.size()), static_cast<int32_t>(stream.size()), 1));
  bytes.insert(bytes.end(), stream.begin(), stream.end());
  TempFile file(bytes);
  TzelResource archive;
  ASSERT_TRUE(archive.Open(file.Path()));
  TzelResourceEntry entry;
  ASSERT_TRUE(archive.ReadByName("Water", entry));
  ExpectPrefixThenZeros(entry, data);
}

TEST(ResourceFaults, SizeAboveTheInflatedLengthFillsTheRestWithZeros) {
  const std::vector<uint8_t> data = Letters(1000);
  const std::vector<uint8_t> stream = zlr::Deflate(data);
  std::vector<uint8_t> bytes = Header(1);
  // The stream is complete but yields 1000 bytes where the record claims 3000, so bytes 1000 to
  // 2999 must be zero.
  zlr::AppendRecord(bytes, Record("Water", 3000, static_cast<int32_t>(stream.size()), 1));
  bytes.insert(bytes.end(), stream.begin(), stream.end());
  TempFile file(bytes);
  TzelResource archive;
  ASSERT_TRUE(archive.Open(file.Path()));
  TzelResourceEntry entry;
  ASSERT_TRUE(archive.ReadByName("Water", entry));
  ASSERT_EQ(entry.Size, 3000);
  ExpectPrefixThenZeros(entry, data);
  EXPECT_EQ(std::find(entry.Data, entry.Data + entry.Size, 0) - entry.Data, 1000);
}

TEST(ResourceFaults, SizeBelowTheInflatedLengthKeepsTheFirstBytes) {
  const std::vector<uint8_t> data = Noise(1000, 4);
  const std::vector<uint8_t> stream = zlr::Deflate(data);
  std::vector<uint8_t> bytes = Header(1);
  // The buffer has room for 10 bytes while the stream would give 1000. The reader has to stop at
  // the recorded size and not treat the leftover output as an error.
  zlr::AppendRecord(bytes, Record("Water", 10, static_cast<int32_t>(stream.size()), 1));
  bytes.insert(bytes.end(), stream.begin(), stream.end());
  TempFile file(bytes);
  TzelResource archive;
  ASSERT_TRUE(archive.Open(file.Path()));
  TzelResourceEntry entry;
  ASSERT_TRUE(archive.ReadByName("Water", entry));
  EXPECT_EQ(std::vector<uint8_t>(entry.Data, entry.Data + 10), std::vector<uint8_t>(data.begin(), data.begin() + 10));
}

// Unlike a stream that merely ends early, one that breaks the zlib format raises an exception
// instead of returning false or padding with zeros.
TEST(ResourceFaults, CorruptStreamRaisesError) {
  const std::vector<uint8_t> data = Noise(3000, 5);
  const std::vector<uint8_t> good = zlr::Deflate(data);
  std::vector<uint8_t> badHeader = good;
  // The low four bits of the first zlib byte name the method, and 8 is deflate. 0x78 becomes 0x79,
  // method 9.
  badHeader[0] = 0x79;  // not a deflate method byte
  std::vector<uint8_t> badChecksum = good;
  // The last byte belongs to the Adler-32 checksum after the compressed data, so all 3000 bytes
  // come out before the fault can be noticed. The reader has to run the stream to its end to catch
  // it.
  badChecksum.back() ^= 0xff;
  std::vector<uint8_t> badBlock = good;
  // Byte 2 is the first after the two-byte zlib header. Its lowest bit marks the final block and
  // the next two give the block type, so setting 0x06 makes the type 3.
  badBlock[2] |= 0x06;  // first block type 3, which does not exist
  const struct {
    const char* what;
    std::vector<uint8_t> stream;
  } cases[] = {{"header", badHeader}, {"checksum", badChecksum}, {"block type", badBlock}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = Header(1);
    zlr::AppendRecord(bytes, Record("Water", 3000, static_cast<int32_t>(c.stream.size()), 1));
    bytes.insert(bytes.end(), c.stream.begin(), c.stream.end());
    TempFile file(bytes);
    TzelResource archive;
    ASSERT_TRUE(archive.Open(file.Path()));
    TzelResourceEntry entry;
    try {
      archive.ReadByName("Water", entry);
      ADD_FAILURE() << "no error raised";
    } catch (const EzelInflateError& e) {
      EXPECT_STREQ(e.what(), "Error");
    }
  }
}

}  // namespace

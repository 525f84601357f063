// The reader on archives as the packer writes them.
#include <gtest/gtest.h>

#include <cstring>

#include "archive_files.h"
#include "engine/zel_error.h"
#include "engine/zel_resource.h"

namespace {

// Packs known entries, reads them back through TzelResource and compares names, sizes, kinds and
// bytes. The later tests look at the reader's state between calls: how EntriesRead, LastError,
// EntryCount and FileName change through Open, lookups, Close and ClearState. This helper copies
// an entry's data into a vector for comparing and gives an empty one when there is no buffer.
std::vector<uint8_t> EntryBytes(const TzelResourceEntry& entry) {
  if (entry.Data == nullptr) return {};
  return {entry.Data, entry.Data + entry.Size};
}

// The state a failed lookup must leave behind, so that nothing of the previous entry can be
// mistaken for the one asked.
void ExpectCleared(const TzelResourceEntry& entry) {
  EXPECT_EQ(entry.Name, "");
  EXPECT_EQ(entry.Kind, 0);
  EXPECT_EQ(entry.Size, 0);
  EXPECT_EQ(entry.StoredSize, 0);
  EXPECT_EQ(entry.Compressed, 0);
  EXPECT_EQ(entry.Data, nullptr);
}

// The order matters: the tests below expect EntriesRead to be 1 for "texEye", 2 for "Water" and 3
// for a name that is not there.
const std::vector<zlr::PackEntry>& ThreeEntries() {
  static const std::vector<zlr::PackEntry> entries = {
      {"texEye", zlr::kJpeg, false, Noise(700, 1)},
      {"Water", zlr::kData, true, Letters(5000)},
      {"pshBlur", zlr::kOtherData, true, Text("ps_2_0\ntexld r0, t0, s0\nmov oC0, r0\n")},
  };
  return entries;
}

TEST(ResourceReader, EveryEntryComesBackByteIdenticalStoredAndCompressed) {
  // Covers the edges of the format: no data in both storage forms, a single byte, and a name of 40
  // characters that fills the name field to its last byte.
  const std::vector<zlr::PackEntry> entries = {
      {"empty-stored", zlr::kData, false, {}},
      {"empty-deflated", zlr::kData, true, {}},
      {"one", zlr::kBitmap, false, {0x42}},
      {"noise", zlr::kJpeg, true, Noise(100000, 7)},
      {"noise-stored", zlr::kJpeg, false, Noise(100000, 8)},
      {"letters", zlr::kData, true, Letters(300000)},
      {"1234567890123456789012345678901234567890", zlr::kOtherData, false, Text("longest name")},
  };
  TempFile file(zlr::BuildArchive(entries));
  TzelResource archive;
  ASSERT_TRUE(archive.Open(file.Path()));
  EXPECT_EQ(archive.EntryCount, static_cast<int32_t>(entries.size()));
  TzelResourceEntry entry;
  // Backwards, so every lookup seeks over earlier entries of both storage forms.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    SCOPED_TRACE(it->name);
    ASSERT_TRUE(archive.ReadByName(it->name, entry));
    EXPECT_EQ(entry.Name, it->name);
    EXPECT_EQ(entry.Kind, it->kind);
    EXPECT_EQ(entry.Compressed != 0, it->compressed);
    EXPECT_EQ(entry.Size, static_cast<int32_t>(it->data.size()));
    EXPECT_EQ(EntryBytes(entry), it->data);
  }
  EXPECT_EQ(archive.LastError, "");
}

TEST(ResourceReader, NamesMatchWholeAndIgnoreAsciiCase) {
  TempFile file(zlr::BuildArchive(ThreeEntries()));
  TzelResource archive;
  ASSERT_TRUE(archive.Open(file.Path()));
  // The misses are a prefix, a longer name, a trailing space and the empty name. They show that
  // both length and characters have to agree, with only the case ignored.
  const struct {
    const char* asked;
    bool found;
  } cases[] = {{"WATER", true}, {"water", true}, {"wAtEr", true}, {"Wat", false},
               {"Waterx", false}, {"Water ", false}, {"", false}, {"PSHBLUR", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    // A fresh record per case, so Data tells about this lookup alone.
    TzelResourceEntry entry;
    EXPECT_EQ(archive.ReadByName(c.asked, entry), c.found);
    EXPECT_EQ(entry.Data != nullptr, c.found);
  }
  TzelResourceEntry entry;
  ASSERT_TRUE(archive.ReadByName("WATER", entry));
  EXPECT_EQ(entry.Name, "Water");  // the record keeps the stored spelling
  EXPECT_EQ(EntryBytes(entry), Letters(5000));
}

TEST(ResourceReader, MissingNameReadsEveryRecordOnceAndClearsTheEntry) {
  TempFile file(zlr::BuildArchive(ThreeEntries()));
  TzelResource archive;
  ASSERT_TRUE(archive.Open(file.Path()));
  TzelResourceEntry entry;
  ASSERT_TRUE(archive.ReadByName("Water", entry));
  EXPECT_EQ(archive.EntriesRead, 2);

  EXPECT_FALSE(archive.ReadByName("fog", entry));
  // EntriesRead starts again with each lookup: 3 here, not 2 + 3.
  EXPECT_EQ(archive.EntriesRead, 3);
  EXPECT_EQ(archive.LastError, "fog resource not found! (ReadByName, ReadByNumber)");
  ExpectCleared(entry);

  // The failure text stays until ClearState; a later success does not clear it.
  ASSERT_TRUE(archive.ReadByName("texEye", entry));
  EXPECT_EQ(archive.EntriesRead, 1);
  EXPECT_EQ(archive.LastError, "fog resource not found! (ReadByName, ReadByNumber)");
  archive.ClearState();
  EXPECT_EQ(archive.LastError, "");
}

TEST(ResourceReader, FirstOfTwoEqualNamesWins) {
  std::vector<uint8_t> bytes;
  zlr::AppendHeader(bytes, 2);
  // Put together by hand because BuildArchive refuses two names that differ only in case. The
  // reader can still meet such a file and must settle on the earlier record.
  AppendStored(bytes, "fog", Text("first"));
  AppendStored(bytes, "FOG", Text("second"));
  TempFile file(bytes);
  TzelResource archive;
  ASSERT_TRUE(archive.Open(file.Path()));
  TzelResourceEntry entry;
  ASSERT_TRUE(archive.ReadByName("Fog", entry));
  EXPECT_EQ(EntryBytes(entry), Text("first"));
}

TEST(ResourceReader, OpenTwiceKeepsTheFirstFile) {
  TempFile first(zlr::BuildArchive(ThreeEntries()));
  TempFile second(zlr::BuildArchive({{"other", zlr::kData, false, Text("x")}}));
  TzelResource archive;
  ASSERT_TRUE(archive.Open(first.Path()));
  // The second Open answers true but does nothing: the name and the count stay those of the first
  // file. A true result therefore does not prove that the file just named is the one being read.
  EXPECT_TRUE(archive.Open(second.Path()));
  EXPECT_EQ(archive.FileName, first.Path());
  EXPECT_EQ(archive.EntryCount, 3);
}

TEST(ResourceReader, ReadingAfterCloseReopensTheStoredName) {
  TempFile file(zlr::BuildArchive(ThreeEntries()));
  TzelResource archive;
  ASSERT_TRUE(archive.Open(file.Path()));
  // Close drops the count but keeps the file name, which the next lookup uses to open the file
  // again and reload the count.
  archive.Close();
  EXPECT_FALSE(archive.IsOpen());
  EXPECT_EQ(archive.EntryCount, 0);
  TzelResourceEntry entry;
  ASSERT_TRUE(archive.ReadByName("pshBlur", entry));
  EXPECT_TRUE(archive.IsOpen());
  EXPECT_EQ(archive.EntryCount, 3);
}

TEST(ResourceReader, ClearStateResetsEverythingButTheFile) {
  TempFile file(zlr::BuildArchive(ThreeEntries()));
  TzelResource archive;
  ASSERT_TRUE(archive.Open(file.Path()));
  // Moves the settings away from their defaults first, so the checks below cannot pass by chance.
  // EntryCount and FileName already hold values from Open.
  archive.RawData = false;
  archive.FreePrevious = false;
  archive.LastError = "x";
  archive.ClearState();
  EXPECT_TRUE(archive.RawData);
  EXPECT_TRUE(archive.FreePrevious);
  EXPECT_EQ(archive.EntryCount, 0);
  EXPECT_EQ(archive.EntriesRead, 0);
  EXPECT_EQ(archive.FileName, "");
  EXPECT_EQ(archive.LastError, "");
}

TEST(ResourceReader, FreeEntryReleasesTheBytesAndIsSafeTwice) {
  TempFile file(zlr::BuildArchive(ThreeEntries()));
  TzelResource archive;
  ASSERT_TRUE(archive.Open(file.Path()));
  TzelResourceEntry entry;
  ASSERT_TRUE(archive.ReadByName("texEye", entry));
  // FreeEntry sets Data to null after releasing it, and that is what makes the second call
  // harmless.
  TzelResource::FreeEntry(entry);
  EXPECT_EQ(entry.Data, nullptr);
  TzelResource::FreeEntry(entry);
  EXPECT_EQ(entry.Data, nullptr);
}

TEST(ResourceReader, MissingFileRaisesAnErrorNamingFileAndReason) {
  // The folder exists and only the file is missing, so the system reason is ENOENT, whose text
  // must appear in the message beside the path.
  const std::string path = testing::TempDir() + "/no-such-archive.zlr";
  TzelResource archive;
  try {
    archive.Open(path);
    FAIL() << "no error raised";
  } catch (const EzelFileOpenError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(std::strerror(ENOENT)), std::string::npos) << e.what();
  }
  EXPECT_FALSE(archive.IsOpen());
  // A lookup tries to open the stored name again and raises the same way.
  TzelResourceEntry entry;
  // The name is kept although Open failed, so a lookup throws instead of returning false. Callers
  // need to handle both outcomes.
  EXPECT_THROW(archive.ReadByName("Water", entry), EzelFileOpenError);
}

// On POSIX systems opening a folder for reading can succeed and only the reading fails, so a
// successful open call alone does not show that the path is a file.
TEST(ResourceReader, FolderInPlaceOfTheFileRaisesTheOpenError) {
  TzelResource archive;
  EXPECT_THROW(archive.Open(testing::TempDir()), EzelFileOpenError);
}

}  // namespace

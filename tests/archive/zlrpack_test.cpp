// The packer: byte layout, entry lines, and the program packing a folder that the reader
// then reads back byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "archive_files.h"
#include "engine/zel_resource.h"
#include "pack_list.h"

namespace {

// Checks the packing side at three levels: the bytes BuildArchive produces, the fields
// ParseEntryLine extracts, and the finished program run through the shell. The program tests fill
// a temporary folder, pack it, and open the result with TzelResource to compare contents.
// RunPacker hands its arguments to the shell unchanged, so paths must go through Quoted first. It
// discards the program's output and returns its exit code, or -1 if it did not exit normally.
int RunPacker(const std::string& arguments) {
  const std::string command = std::string(ZLRPACK_PATH) + " " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Single quotes keep spaces and other special characters from the shell. The path itself must not
// contain a single quote.
std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

TEST(ZlrWriter, OneStoredEntryHasTheExactLayout) {
  const std::vector<uint8_t> bytes = zlr::BuildArchive({{"fog", zlr::kJpeg, false, {0xAA, 0xBB}}});
  // The 15 magic characters are followed directly by the count, with no terminating zero. The
  // whole file is 19 bytes of header, a 68-byte record and 2 bytes of data, 89 in all.
  std::vector<uint8_t> expected = Text("zelResource1.00");
  expected.insert(expected.end(), {1, 0, 0, 0});                  // entry count
  expected.push_back(3);                                          // name length
  expected.insert(expected.end(), {'f', 'o', 'g'});
  expected.insert(expected.end(), 37, 0);                         // rest of the name field
  expected.push_back(2);                                          // kind
  expected.insert(expected.end(), 6, 0);
  expected.insert(expected.end(), {2, 0, 0, 0});                  // size
  expected.insert(expected.end(), {2, 0, 0, 0});                  // stored size: the bytes that follow
  expected.insert(expected.end(), 8, 0);
  expected.push_back(0);                                          // not compressed
  expected.insert(expected.end(), 3, 0);
  expected.insert(expected.end(), {0xAA, 0xBB});
  EXPECT_EQ(bytes, expected);
}

TEST(ZlrWriter, CompressedEntryStoresAZlibStreamAndBothSizes) {
  const std::vector<uint8_t> data = Letters(10000);
  const std::vector<uint8_t> bytes = zlr::BuildArchive({{"Water", zlr::kData, true, data}});
  // Skips the header, 15 + 4 bytes. Offsets from here are the size at 48, the stored size at 52,
  // the compressed flag at 64 and the data at 68.
  const uint8_t* record = bytes.data() + 19;
  const auto int32At = [](const uint8_t* p) {
    // Little-endian: 10000 is stored as 10 27 00 00 in hex, and 0x10 + 0x27 * 256 = 16 + 9984. The
    // top byte is widened to unsigned before the shift, so a value of 128 or more does not
    // overflow a signed int.
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
  };
  EXPECT_EQ(int32At(record + 48), 10000);
  const int32_t stored = int32At(record + 52);
  EXPECT_EQ(record[64], 1);
  EXPECT_EQ(bytes.size(), 19u + 68u + static_cast<size_t>(stored));
  EXPECT_EQ(record[68], 0x78);  // zlib header: deflate, 32K window
  // The zlib format requires the first two bytes, read as one big-endian number, to be a multiple
  // of 31. For example 0x78 0x9C is 30876 = 31 * 996.
  EXPECT_EQ((record[68] * 256 + record[69]) % 31, 0);
}

TEST(ZlrWriter, RefusesNamesTheReaderCouldNotFindApart) {
  const struct {
    const char* what;
    std::vector<zlr::PackEntry> entries;
  } cases[] = {
      {"empty name", {{"", zlr::kData, false, {}}}},
      {"41 characters", {{std::string(41, 'n'), zlr::kData, false, {}}}},
      {"same name in other case", {{"Water", zlr::kData, false, {}}, {"WATER", zlr::kData, true, {}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(zlr::BuildArchive(c.entries), zlr::WriteError);
  }
}

// A line is a name, an equals sign and a file, with optional kind and storage words after colons.
// Without them the kind follows the file extension in either case, and the entry is compressed.
TEST(ZlrPackEntryLine, ParsesNameFileKindAndStorage) {
  const struct {
    const char* entry;
    const char* name;
    const char* file;
    uint8_t kind;
    bool compressed;
  } cases[] = {
      {"Water=water.png", "Water", "base/water.png", zlr::kData, true},
      {"texEye=eye.JPG", "texEye", "base/eye.JPG", zlr::kJpeg, true},
      {"a=pic.bmp:stored", "a", "base/pic.bmp", zlr::kBitmap, false},
      {"pshBlur=blur.psh:4:stored", "pshBlur", "base/blur.psh", 4, false},
      {"b=x.bin:jpeg:deflate", "b", "base/x.bin", zlr::kJpeg, true},
      {"c=/abs/x.bmp:data", "c", "/abs/x.bmp", zlr::kData, true},
      {"d=dir:with:colons.txt", "d", "base/dir:with:colons.txt", zlr::kData, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const zlr::EntryLine entry = zlr::ParseEntryLine(c.entry, "base");
    EXPECT_EQ(entry.name, c.name);
    EXPECT_EQ(entry.file, std::filesystem::path(c.file));
    EXPECT_EQ(entry.kind, c.kind);
    EXPECT_EQ(entry.compressed, c.compressed);
  }
  // No equals sign, no name, no file, and a name of 41 characters.
  for (const char* bad : {"noequals", "=file", "name=", "1234567890123456789012345678901234567890x=f"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(zlr::ParseEntryLine(bad, "."), zlr::WriteError);
  }
}

struct Packed {
  std::string name;
  std::vector<uint8_t> data;
};

// The contents the packed folder is compared against, including an empty file and one of a single
// byte.
const std::vector<Packed>& FolderContents() {
  static const std::vector<Packed> files = {
      {"1_dlv", Noise(30000, 11)}, {"empty", {}}, {"pshBlur", Text("ps_2_0\nmov oC0, t0\n")},
      {"Water", Letters(70000)},   {"particle", Noise(1, 12)},
  };
  return files;
}

void FillFolder(const TempFolder& folder) {
  // The packer names an entry after the file without its extension. "1_dlv" alone gets .jpg, which
  // is why it alone is expected back with the JPEG kind.
  for (const Packed& f : FolderContents()) folder.Write(f.name + (f.name == "1_dlv" ? ".jpg" : ".bin"), f.data);
}

TEST(ZlrPack, FolderRoundTripsByteIdenticalCompressedAndStored) {
  TempFolder folder;
  FillFolder(folder);
  for (const char* option : {"--dir", "--dir-stored"}) {
    SCOPED_TRACE(option);
    // The archive goes beside the folder and not into it, so it cannot become an entry of its own
    // and upset the count.
    const std::filesystem::path out = folder.Path().parent_path() / (folder.Path().filename().string() + ".zlr");
    ASSERT_EQ(RunPacker(Quoted(out) + " " + option + " " + Quoted(folder.Path())), 0);
    TzelResource archive;
    ASSERT_TRUE(archive.Open(out.string()));
    EXPECT_EQ(archive.EntryCount, static_cast<int32_t>(FolderContents().size()));
    TzelResourceEntry entry;
    for (const Packed& f : FolderContents()) {
      SCOPED_TRACE(f.name);
      ASSERT_TRUE(archive.ReadByName(f.name, entry));
      EXPECT_EQ(std::vector<uint8_t>(entry.Data, entry.Data + entry.Size), f.data);
      // The two options differ only in storage: --dir compresses and --dir-stored does not.
      EXPECT_EQ(entry.Compressed != 0, std::string(option) == "--dir");
      EXPECT_EQ(entry.Kind, f.name == "1_dlv" ? zlr::kJpeg : zlr::kData);
    }
    archive.Close();
    std::filesystem::remove(out);
  }
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) { return zlr::ReadWholeFile(path); }

TEST(ZlrPack, SameInputGivesTheSameBytes) {
  TempFolder folder;
  FillFolder(folder);
  // The list mixes what the parser has to cope with: a comment, an empty line, leading spaces and
  // a CRLF ending. If the carriage return were kept, "stored" would not be recognised as the
  // storage word. The file names are relative and are found in the list's own folder.
  std::ofstream(folder.Path() / "list.txt") << "# shared textures\n\nWater=Water.bin\n  fog=pshBlur.bin:stored\r\n"
                                            << "1_dlv=1_dlv.jpg:data\n";
  const std::filesystem::path a = folder.Path() / "a.zlr", b = folder.Path() / "b.zlr";
  // The shell joins Extra= and the quoted path into one argument. With the three lines of the list
  // this makes the four entries expected below.
  const std::string inputs = " --list " + Quoted(folder.Path() / "list.txt") + " --entry Extra=" +
                             Quoted(folder.Path() / "empty.bin");
  ASSERT_EQ(RunPacker(Quoted(a) + inputs), 0);
  // The second run differs only in the output name, so neither that name nor the time of the run
  // may leave a trace in the bytes.
  ASSERT_EQ(RunPacker(Quoted(b) + inputs), 0);
  EXPECT_EQ(FileBytes(a), FileBytes(b));
  TzelResource archive;
  ASSERT_TRUE(archive.Open(a.string()));
  EXPECT_EQ(archive.EntryCount, 4);
  TzelResourceEntry entry;
  ASSERT_TRUE(archive.ReadByName("fog", entry));
  EXPECT_EQ(entry.Compressed, 0);
  EXPECT_EQ(std::vector<uint8_t>(entry.Data, entry.Data + entry.Size), Text("ps_2_0\nmov oC0, t0\n"));
  ASSERT_TRUE(archive.ReadByName("1_dlv", entry));
  // The :data in the list overrides the kind that .jpg would give.
  EXPECT_EQ(entry.Kind, zlr::kData);
}

TEST(ZlrPack, ErrorsLeaveNoArchive) {
  TempFolder folder;
  folder.Write("Water.bin", Text("w"));
  // Same name as the other file once the extension is gone and case is ignored, so packing the
  // folder must fail. The different extensions let both exist on a file system that ignores case.
  folder.Write("WATER.png", Text("W"));
  const std::filesystem::path out = folder.Path() / "out.zlr";
  const std::string missing = Quoted(folder.Path() / "missing.bin");
  const struct {
    const char* what;
    std::string arguments;
    int exitCode;
  } cases[] = {
      {"missing file", Quoted(out) + " --entry a=" + missing, 1},
      {"missing list", Quoted(out) + " --list " + missing, 1},
      {"names equal but for case", Quoted(out) + " --dir " + Quoted(folder.Path()), 1},
      {"unknown option", Quoted(out) + " --frobnicate x", 1},
      {"option without value", Quoted(out) + " --entry", 1},
      {"no output", "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunPacker(c.arguments), c.exitCode);
    EXPECT_FALSE(std::filesystem::exists(out));
    // A failed run must not leave its temporary file behind either.
    EXPECT_FALSE(std::filesystem::exists(out.string() + ".tmp"));
  }
}

}  // namespace

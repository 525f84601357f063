// The setup dialog's picture goes through the demo's own decoder: a hostile file is refused
// from its header with the same reasons and limits, and a good one keeps its pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crafted_pictures.h"
#include "platform/ui/picture.h"

namespace {

// Writes small files to the test directory and loads them through the picture loader. Refused
// files must give a reason and leave the picture without pixels, while a picture saved as PNG must
// come back with the same size and bytes. The bad files are built in memory as bytes, so the cases
// need no stored samples.
std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = (std::filesystem::path(testing::TempDir()) / name).string();
  // The unnamed stream is destroyed at the end of this statement, which closes the file before a
  // caller opens it. Binary mode keeps the 0x0A bytes of a PNG signature from being translated on
  // Windows.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// A PNG signature and a header chunk that claims a megabyte the file does not hold.
std::vector<uint8_t> PngChunkPastTheEnd() {
  // The chunk length is big-endian: 0, 0x10, 0, 0 is 0x00100000, or 1,048,576 bytes, while the
  // whole array has 24.
  return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0x10, 0, 0, 'I', 'H', 'D', 'R', 0, 0, 0, 8, 0, 0, 0, 8};
}

TEST(FormPicture, HostileFilesAreRefusedWithTheDecodersReason) {
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"huge.bmp", qvtest::BmpHeaderOnly(16384, 16384), "16384 x 16384 pixels, more than the"},
      {"wide.bmp", qvtest::BmpHeaderOnly(20000, 4), "20000 x 4 pixels, larger than the device's largest texture"},
      {"chunk.png", PngChunkPastTheEnd(), "a PNG chunk runs past the end of the file"},
      {"text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}, "not a picture that can be read"},
      {"empty.png", {}, "the file is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new picture for each case, so the checks below see the outcome of this load alone.
    QvPicture picture;
    std::string reason;
    EXPECT_FALSE(QvLoadPicture(WriteFile(c.name, c.bytes), picture, &reason));
    // Only a part of the message is matched, so the rest of its wording may change.
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    EXPECT_TRUE(picture.Rgba.empty());
    EXPECT_EQ(picture.Width, 0);
  }
  QvPicture picture;
  std::string reason;
  EXPECT_FALSE(QvLoadPicture(testing::TempDir() + "/no-such-picture.png", picture, &reason));
  EXPECT_EQ(reason, "the file cannot be opened");
}

TEST(FormPicture, SavedPictureLoadsWithItsPixels) {
  QvPicture saved;
  saved.Width = 3;
  saved.Height = 2;
  // Red climbs from 0 to 200 and green falls from 255 to 105, so no two pixels are alike and a
  // swapped row or channel would show. Pixel 4 is 160, 135, 7 with alpha 0: its colour must
  // survive although it is fully transparent.
  for (int i = 0; i < saved.Width * saved.Height; ++i)
    saved.Rgba.insert(saved.Rgba.end(), {static_cast<uint8_t>(40 * i), static_cast<uint8_t>(255 - 30 * i), 7,
                                         static_cast<uint8_t>(i == 4 ? 0 : 255)});
  const std::string path = (std::filesystem::path(testing::TempDir()) / "form-picture.png").string();
  ASSERT_TRUE(QvSavePng(path, saved));
  QvPicture loaded;
  std::string reason;
  ASSERT_TRUE(QvLoadPicture(path, loaded, &reason)) << reason;
  EXPECT_EQ(loaded.Width, 3);
  EXPECT_EQ(loaded.Height, 2);
  EXPECT_EQ(loaded.Rgba, saved.Rgba);
}

}  // namespace

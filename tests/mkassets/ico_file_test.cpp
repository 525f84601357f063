// The Windows icon file read back as Windows reads it: the directory names each image's
// size and place, and each place holds a PNG of that size.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ico_file.h"
#include "pictures.h"
#include "png_writer.h"
#include "stb_local.h"
#include "text.h"

namespace {

// Builds an icon from three encoded pictures and walks the result by byte offset: a 6-byte header,
// one 16-byte entry per image, then the PNG data the entries point to. At16 and At32 read the low
// byte first and check no bounds, so the size assertion comes before the reads of the header and
// entries. A second test passes image lists that must throw.
uint32_t At16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t At32(const std::vector<uint8_t>& b, size_t at) { return At16(b, at) | (At16(b, at + 2) << 16); }

TEST(IcoFile, TheDirectoryLeadsToAPngOfEachSize) {
  art::UseFontFolder(QV_FONT_DIR);  // the wordmark of the larger sizes
  const int sizes[] = {16, 48, 256};
  std::vector<art::IcoImage> images;
  for (int size : sizes) images.push_back({size, art::EncodePng(art::MakeIcon(size))});
  const std::vector<uint8_t> ico = art::BuildIco(images);
  ASSERT_GE(ico.size(), 6u + 16 * 3);
  EXPECT_EQ(At16(ico, 0), 0u);
  EXPECT_EQ(At16(ico, 2), 1u) << "an icon, not a cursor";
  ASSERT_EQ(At16(ico, 4), 3u);
  // Where the next image must begin: byte 54 for the first, then the offset plus the length of the
  // one before.
  size_t end = 6 + 16 * 3;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(sizes[i]);
    const size_t entry = 6 + 16 * i;
    EXPECT_EQ(ico[entry], sizes[i] == 256 ? 0 : sizes[i]) << "width (0 stands for 256)";
    EXPECT_EQ(ico[entry + 1], sizes[i] == 256 ? 0 : sizes[i]) << "height";
    EXPECT_EQ(At16(ico, entry + 4), 1u) << "planes";
    EXPECT_EQ(At16(ico, entry + 6), 32u) << "bits per pixel";
    const uint32_t bytes = At32(ico, entry + 8), offset = At32(ico, entry + 12);
    EXPECT_EQ(offset, end) << "the images follow one another";
    ASSERT_LE(static_cast<size_t>(offset) + bytes, ico.size());
    end = offset + bytes;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(ico.data() + offset, static_cast<int>(bytes), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    stbi_image_free(pixels);
    EXPECT_EQ(w, sizes[i]);
    EXPECT_EQ(h, sizes[i]);
  }
  EXPECT_EQ(end, ico.size()) << "nothing after the last image";
}

TEST(IcoFile, SizesOutOfRangeAreRefused) {
  EXPECT_THROW(art::BuildIco({}), std::invalid_argument);
  // 257 is just above the largest size the one-byte field can express, and a stored 0 already
  // means 256.
  EXPECT_THROW(art::BuildIco({{257, {1, 2, 3}}}), std::invalid_argument);
  EXPECT_THROW(art::BuildIco({{0, {1, 2, 3}}}), std::invalid_argument);
}

}  // namespace

/*
 * Writes BGRA frames with WritePngFile and reads them back with stb_image, an independent decoder,
 * so an error in the encoder cannot hide behind a matching one in the reader. Small frames check
 * colour order, repeatable bytes and refusals; a large generated one checks filters and chunks.
 * The files go to the test's temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/png_file.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 3 x 2 pixels, B,G,R,A, top row first: red, green, blue / white, black, grey.
const std::vector<uint8_t> Frame = {0, 0, 255, 0,       0, 255, 0, 9,  255, 0, 0, 255,
                                    255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 1};

TEST(PngFile, SavesRgbInReadingOrder) {
  const std::string path = testing::TempDir() + "/png_file_test.png";
  WritePngFile(path, 3, 2, Frame);
  int w = 0, h = 0, channels = 0;
  stbi_uc* rgb = stbi_load(path.c_str(), &w, &h, &channels, 0);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(channels, 3);  // the screen's alpha is not kept
  // 3 x 2 pixels of 3 bytes make 18. They are copied so that the decoder's buffer can be freed
  // before the comparison.
  const std::vector<uint8_t> got(rgb, rgb + 18);
  stbi_image_free(rgb);
  EXPECT_EQ(got, (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128}));
}

// A frame whose compressed data spans several chunks, with rows that suit each filter
// (flat, steps across, steps down, gradients, noise), reads back exactly.
TEST(PngFile, ALargerFrameReadsBackPixelForPixel) {
  const int w = 301, h = 233;
  std::vector<uint8_t> frame(static_cast<size_t>(w) * h * 4);
  uint32_t noise = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &frame[(static_cast<size_t>(y) * w + x) * 4];
      // A fixed seed and 32-bit wrap-around give the same noise in every run.
      noise = noise * 1664525u + 1013904223u;
      // Bands are 30 rows high, so noise starts at row 120. The 113 rows left hold 113 * 301 * 3 =
      // 102039 bytes that hardly compress, which is more than 64 KiB.
      const int band = y / 30;
      p[0] = static_cast<uint8_t>(band == 0 ? 40 : band == 1 ? x : band == 2 ? y * 3 : band == 3 ? x + y : noise >> 24);
      p[1] = static_cast<uint8_t>(band >= 4 ? noise >> 16 : x * 7 + y);
      p[2] = static_cast<uint8_t>(band >= 4 ? noise >> 8 : 255 - x);
      p[3] = static_cast<uint8_t>(noise);
    }
  const std::string path = testing::TempDir() + "/png_file_large.png";
  WritePngFile(path, w, h, frame);
  EXPECT_GT(Bytes(path).size(), 64u * 1024u) << "the noise should need more than one chunk";
  int rw = 0, rh = 0, channels = 0;
  stbi_uc* rgb = stbi_load(path.c_str(), &rw, &rh, &channels, 0);
  ASSERT_NE(rgb, nullptr) << stbi_failure_reason();
  ASSERT_EQ(rw, w);
  ASSERT_EQ(rh, h);
  ASSERT_EQ(channels, 3);
  size_t wrong = 0;
  // Channel c of the RGB result sits at offset 2 - c in BGRA: red is 0 there and 2 here. Counting
  // the differences gives one failure instead of up to 210399.
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i)
    for (int c = 0; c < 3; ++c) wrong += rgb[i * 3 + c] != frame[i * 4 + 2 - c];
  stbi_image_free(rgb);
  EXPECT_EQ(wrong, 0u);
}

TEST(PngFile, TheSamePixelsGiveTheSameBytes) {
  const std::string a = testing::TempDir() + "/png_file_a.png", b = testing::TempDir() + "/png_file_b.png";
  WritePngFile(a, 3, 2, Frame);
  WritePngFile(b, 3, 2, Frame);
  EXPECT_EQ(Bytes(a), Bytes(b));
  // Two unreadable files would also compare equal, both being empty.
  EXPECT_FALSE(Bytes(a).empty());
}

TEST(PngFile, FailuresNameTheFile) {
  const std::string path = testing::TempDir() + "/no-such-folder-qv/frame_1.png";
  try {
    WritePngFile(path, 3, 2, Frame);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
  // 3 x 3 pixels need 36 bytes, but Frame holds only 24.
  EXPECT_THROW(WritePngFile(testing::TempDir() + "/short.png", 3, 3, Frame), std::runtime_error);
  EXPECT_FALSE(std::ifstream(testing::TempDir() + "/short.png").good()) << "a refused frame leaves no file";
}

}  // namespace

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
  const std::vector<uint8_t> got(rgb, rgb + 18);
  stbi_image_free(rgb);
  EXPECT_EQ(got, (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128}));
}

TEST(PngFile, TheSamePixelsGiveTheSameBytes) {
  const std::string a = testing::TempDir() + "/png_file_a.png", b = testing::TempDir() + "/png_file_b.png";
  WritePngFile(a, 3, 2, Frame);
  WritePngFile(b, 3, 2, Frame);
  EXPECT_EQ(Bytes(a), Bytes(b));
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
  EXPECT_THROW(WritePngFile(testing::TempDir() + "/short.png", 3, 3, Frame), std::runtime_error);
}

}  // namespace

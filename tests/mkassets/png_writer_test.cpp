// The PNG writer against an independent decoder: every pixel comes back, the colour type
// follows the alpha, and the bytes carry nothing but the pixels.
#include <gtest/gtest.h>

#include "stb_local.h"

#include "noise.h"
#include "png_writer.h"

namespace {

// Encodes generated pictures and decodes them again with stb_image, comparing size, channel count
// and pixels. Decode asks for four channels whatever the file holds, so rgba compares directly
// with the picture's pixels, while channels keeps the count found in the file. A failed decode
// leaves rgba empty. The remaining tests look at the raw bytes and at the error for an empty
// picture.
struct Decoded {
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> rgba;
};

Decoded Decode(const std::vector<uint8_t>& png) {
  Decoded d;
  stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &d.width,
                                          &d.height, &d.channels, 4);
  if (pixels) {
    d.rgba.assign(pixels, pixels + static_cast<size_t>(d.width) * d.height * 4);
    stbi_image_free(pixels);
  }
  return d;
}

// Noisy pixels exercise every row filter; `alpha` false makes the picture opaque.
art::Image Sample(int w, int h, bool alpha, uint32_t seed) {
  art::Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = image.At(x, y);
      // Adding c to the seed gives the four channels of a pixel separate values.
      for (int c = 0; c < 4; ++c) p[c] = static_cast<uint8_t>(art::Hash(x, y, seed + c));
      // The cast wraps the ramp: x = 36 gives 252, x = 37 gives 259 - 256 = 3.
      if ((x + y) % 3 == 0) p[0] = static_cast<uint8_t>(x * 7);  // some smooth runs too
      if (!alpha) p[3] = 255;
    }
  return image;
}

struct Case {
  int width, height;
  bool alpha;
};

class PngRoundTrip : public testing::TestWithParam<Case> {};

TEST_P(PngRoundTrip, DecodesToTheSamePixels) {
  const Case c = GetParam();
  const art::Image image = Sample(c.width, c.height, c.alpha, 7);
  const std::vector<uint8_t> png = art::EncodePng(image);
  const Decoded d = Decode(png);
  ASSERT_EQ(d.width, c.width) << stbi_failure_reason();
  ASSERT_EQ(d.height, c.height);
  EXPECT_EQ(d.channels, c.alpha ? 4 : 3);
  // Byte 25 follows the signature (8), the chunk length and type (8), width and height (8) and the
  // bit depth (1). Type 6 is colour with alpha, 2 is colour alone.
  EXPECT_EQ(png[25], c.alpha ? 6 : 2) << "colour type in the header";
  EXPECT_EQ(d.rgba, image.pixels);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         testing::Values(Case{1, 1, false}, Case{1, 1, true}, Case{3, 5, true},
                                         Case{17, 2, false}, Case{256, 64, true},
                                         Case{398, 197, false}),
                         [](const testing::TestParamInfo<Case>& info) {
                           // GoogleTest needs unique names of letters, digits and underscores; the
                           // suffix separates the two 1 x 1 cases, as in 1x1_rgb and 1x1_rgba.
                           const Case& c = info.param;
                           return std::to_string(c.width) + "x" + std::to_string(c.height) +
                                  (c.alpha ? "_rgba" : "_rgb");
                         });

TEST(PngWriter, SamePixelsGiveSameBytesAndNoExtraChunks) {
  const art::Image image = Sample(40, 30, true, 3);
  const std::vector<uint8_t> a = art::EncodePng(image), b = art::EncodePng(image);
  EXPECT_EQ(a, b);
  // Signature, IHDR (25 bytes), one IDAT, IEND (12 bytes): no time or text chunks.
  const std::string text(a.begin(), a.end());
  EXPECT_EQ(text.find("tIME"), std::string::npos);
  EXPECT_EQ(text.find("tEXt"), std::string::npos);
  // The chunk after IHDR starts at 8 + 25 = 33, and its type follows four length bytes.
  EXPECT_EQ(text.substr(37, 4), "IDAT");
  // The last chunk ends with its type and a 4-byte checksum, so the type starts 8 bytes before the
  // end.
  EXPECT_EQ(text.substr(a.size() - 8, 4), "IEND");
}

TEST(PngWriter, RefusesAnEmptyPicture) {
  EXPECT_THROW(art::EncodePng(art::Image()), std::runtime_error);
}

}  // namespace

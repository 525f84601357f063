// Which stored size of each screen picture the first scene's init routine loads: the
// smallest that is not magnified on the screen (with every size in the archive), the
// nearest there is when sizes are missing, and nothing read or decoded that is not drawn.
#include <ostream>
#include <string>
#include <vector>

#include "demo/part1.h"
#include "engine/zel_warnings.h"
#include "scene_fixture.h"

namespace {

using scenes::Bitmap;

// A picture of the test archive and the sizes it is also stored at.
struct Picture {
  const char* name;
  uint32_t width, height;
  std::vector<int> densities;
};

const std::vector<Picture>& Pictures() {
  static const std::vector<Picture> pictures = {
      {"Quorvendalix", scenes::TitleWidth, scenes::TitleHeight, {2, 4, 5}},
      {"vonalkod", scenes::LogoWidth, scenes::LogoHeight, {2, 4}},
      {"Lumbrix", scenes::LogoWidth, scenes::LogoHeight, {2, 4}},
      {"Grendola", scenes::LogoWidth, scenes::LogoHeight, {2, 4}},
      {"Pardune", scenes::CreditWidth, scenes::CreditHeight, {2, 4, 5}},
      {"Tovmek", scenes::CreditWidth, scenes::CreditHeight, {2, 4, 5}},
      {"Quil", scenes::CreditWidth, scenes::CreditHeight, {2, 4, 5}},
  };
  return pictures;
}

std::string Larger(const std::string& name, int density) { return name + "@" + std::to_string(density) + "x"; }

// Every picture at every larger size, as the build packs them.
std::vector<zlr::PackEntry> EveryLargerPicture() {
  std::vector<zlr::PackEntry> entries;
  for (const Picture& p : Pictures())
    for (int d : p.densities)
      entries.push_back({Larger(p.name, d), zlr::kBitmap, true,
                         Bitmap(p.width * static_cast<uint32_t>(d), p.height * static_cast<uint32_t>(d))});
  return entries;
}

class ScreenPictureTest : public SceneTest {
 protected:
  void SetUp() override { ResetWarnings(); }
  void TearDown() override {
    Part1Free();
    SceneTest::TearDown();
    ResetWarnings();
  }

  void Load(int32_t width, int32_t height, const std::set<std::string>& omit,
            const std::vector<zlr::PackEntry>& extra) {
    Start(width, height, omit, extra);
    Part1Init();
  }

  // The sprite made from each picture, in the order of Pictures().
  static std::vector<TzelSprite*> Sprites() {
    return {Demo.Part1.TitleSprite, Demo.BarcodeSprite,  Demo.GroupLogoSprite, Demo.EventLogoSprite,
            Demo.CreditSprite1,      Demo.CreditSprite2, Demo.CreditSprite3};
  }
};

struct SizeCase {
  int32_t width, height;
  int title;    // the size loaded for the title and the credits (drawn at width / 800)
  int overlay;  // and for the three overlays (drawn at min(width / 800, height / 600))
  float titleScale, overlayScale;  // what they are drawn at, as multiples of 800 x 600
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

class ScreenPictureSizeTest : public ScreenPictureTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ScreenPictureSizeTest, EachPictureIsLoadedAtTheSmallestSizeThatIsNotMagnified) {
  const SizeCase& c = GetParam();
  Load(c.width, c.height, {}, EveryLargerPicture());
  const std::vector<TzelSprite*> sprites = Sprites();
  for (size_t i = 0; i < sprites.size(); ++i) {
    const Picture& p = Pictures()[i];
    SCOPED_TRACE(p.name);
    const bool overlay = i >= 1 && i <= 3;
    const int density = overlay ? c.overlay : c.title;
    const float drawn = overlay ? c.overlayScale : c.titleScale;
    TzelSprite* sprite = sprites[i];
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->Texture, nullptr);
    EXPECT_EQ(sprite->ImageWidth, static_cast<int32_t>(p.width) * density);
    EXPECT_EQ(sprite->ImageHeight, static_cast<int32_t>(p.height) * density);
    // Drawn over the same pixels as the 800 x 600 picture at the old scale, never magnified.
    EXPECT_FLOAT_EQ(sprite->Scale, drawn / static_cast<float>(density));
    EXPECT_LE(sprite->Scale, 1.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(sprite->ImageWidth) * sprite->Scale, static_cast<float>(p.width) * drawn);
  }
  EXPECT_EQ(WarningCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenPictureSizeTest,
    ::testing::Values(
        // 800 x 600: the pictures themselves, unscaled, as before the larger sizes existed.
        SizeCase{800, 600, 1, 1, 1.0f, 1.0f},
        // 1920 x 1080: title and credits 2.4 times (the 4x drawn at 0.6), overlays 1.8
        // times (the 2x drawn at 0.9).
        SizeCase{1920, 1080, 4, 2, 2.4f, 1.8f},
        // 2560 x 1440: 3.2 and 2.4 times, both from the 4x.
        SizeCase{2560, 1440, 4, 4, 3.2f, 2.4f},
        // 3840 x 2160: title and credits 4.8 times (the 5x at 0.96), overlays 3.6 (4x at 0.9).
        SizeCase{3840, 2160, 5, 4, 4.8f, 3.6f},
        // 1600 x 1200: exactly twice the 800 x 600 layout: the 2x, not magnified and not shrunk.
        SizeCase{1600, 1200, 2, 2, 2.0f, 2.0f},
        // 640 x 480: smaller than 800 x 600; the pictures themselves, shrunk.
        SizeCase{640, 480, 1, 1, 0.8f, 0.8f}),
    [](const ::testing::TestParamInfo<SizeCase>& info) {
      return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

TEST_F(ScreenPictureTest, SizesThatAreNotDrawnAreNeverDecoded) {
  // At 3840 x 2160 the overlays need the 4x and the title the 5x: every other size of them is
  // damaged, so a loader that decoded one would fail the sprite and warn.
  std::vector<zlr::PackEntry> extra;
  const std::vector<uint8_t> damaged = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
  for (const char* name : {"vonalkod", "Lumbrix", "Grendola"}) {
    extra.push_back({Larger(name, 2), zlr::kBitmap, true, damaged});
    extra.push_back({Larger(name, 4), zlr::kBitmap, true, Bitmap(scenes::LogoWidth * 4, scenes::LogoHeight * 4)});
  }
  for (int d : {2, 4}) extra.push_back({Larger("Quorvendalix", d), zlr::kBitmap, true, damaged});
  extra.push_back(
      {Larger("Quorvendalix", 5), zlr::kBitmap, true, Bitmap(scenes::TitleWidth * 5, scenes::TitleHeight * 5)});
  const std::set<std::string> replaced = {"vonalkod", "Lumbrix", "Grendola", "Quorvendalix"};
  for (const std::string& name : replaced) extra.push_back({name, zlr::kBitmap, true, damaged});
  Load(3840, 2160, replaced, extra);
  for (TzelSprite* sprite : {Demo.Part1.TitleSprite, Demo.BarcodeSprite, Demo.GroupLogoSprite, Demo.EventLogoSprite}) {
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->Ok) << sprite->ErrorText;
    EXPECT_NE(sprite->Texture, nullptr);
  }
  EXPECT_EQ(Demo.Part1.TitleSprite->ImageWidth, static_cast<int32_t>(scenes::TitleWidth) * 5);
  EXPECT_EQ(Demo.BarcodeSprite->ImageWidth, static_cast<int32_t>(scenes::LogoWidth) * 4);
  EXPECT_EQ(WarningCount(), 0);
}

struct FallbackCase {
  const char* what;
  int32_t width, height;
  std::vector<int> stored;  // the title's larger sizes in the archive
  bool withBase;            // and the title itself
  int loaded;               // the size loaded (0: none)
  float scale;              // the title's drawing scale
  int warnings;
};

void PrintTo(const FallbackCase& c, std::ostream* out) { *out << c.what; }

class ScreenPictureFallbackTest : public ScreenPictureTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(ScreenPictureFallbackTest, AMissingSizeGivesTheNearestThereIs) {
  const FallbackCase& c = GetParam();
  std::vector<zlr::PackEntry> extra;
  for (int d : c.stored)
    extra.push_back(
        {Larger("Quorvendalix", d), zlr::kBitmap, true,
         Bitmap(scenes::TitleWidth * static_cast<uint32_t>(d), scenes::TitleHeight * static_cast<uint32_t>(d))});
  std::vector<std::string> lines;
  SetWarningSink([&lines](const std::string& line) { lines.push_back(line); });
  Load(c.width, c.height, c.withBase ? std::set<std::string>{} : std::set<std::string>{"Quorvendalix"}, extra);
  SetWarningSink({});
  TzelSprite* title = Demo.Part1.TitleSprite;
  ASSERT_NE(title, nullptr);
  if (c.loaded == 0) {
    EXPECT_EQ(title->Texture, nullptr);
  } else {
    ASSERT_NE(title->Texture, nullptr);
    EXPECT_EQ(title->ImageWidth, static_cast<int32_t>(scenes::TitleWidth) * c.loaded);
  }
  EXPECT_FLOAT_EQ(title->Scale, c.scale);
  ASSERT_EQ(static_cast<int>(lines.size()), c.warnings);
  if (c.warnings > 0) {
    // Told once, by the picture's own name and the archive's reason for it.
    EXPECT_NE(lines[0].find("\"Quorvendalix\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Quorvendalix resource not found"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("@"), std::string::npos) << lines[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Archives, ScreenPictureFallbackTest,
    ::testing::Values(
        // An archive from before the larger sizes: the picture itself, magnified as before.
        FallbackCase{"NoLargerSizes", 3840, 2160, {}, true, 1, 4.8f, 0},
        // The 5x missing: the largest there is, the 4x, magnified 1.2 times.
        FallbackCase{"LargestMissing", 3840, 2160, {2, 4}, true, 4, 1.2f, 0},
        // The 4x missing at 2560 (3.2): the 5x is larger, so no magnification.
        FallbackCase{"LargerOneServes", 2560, 1440, {2, 5}, true, 5, 0.64f, 0},
        // Only the 2x at 800 x 600: drawn at half its size.
        FallbackCase{"OnlyTwiceAsLarge", 800, 600, {2}, false, 2, 0.5f, 0},
        // No size at all: one warning, an empty sprite at the screen's scale.
        FallbackCase{"NoneAtAll", 1920, 1080, {}, false, 0, 2.4f, 1}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.what); });

}  // namespace

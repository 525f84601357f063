// The screen pictures of the archive the build packs, loaded by the first scene's init
// routine on the null device at the sizes people watch on: each gets a stored size that is
// not magnified on that screen, covers the pixels the 800 x 600 picture covered at the old
// scale, and at 800 x 600 is the 800 x 600 picture itself, drawn unscaled.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo_state.h"
#include "demo/loading_state.h"
#include "demo/part1.h"
#include "engine/zel_resource.h"
#include "engine/zel_warnings.h"
#include "frame_fixture.h"

namespace {

std::string ArchivePath() {
  const char* dir = std::getenv("QV_RUNTIME_DIR");
  return std::string(dir ? dir : ".") + "/Quorvendalix.zlr";
}

struct PictureSize {
  int32_t width = 0, height = 0;
};

// The size a PNG entry's header gives; 0 x 0 when the entry is missing or not a PNG.
PictureSize StoredSize(const std::string& name) {
  TzelResource archive;
  TzelResourceEntry entry;
  PictureSize size;
  if (!archive.Open(ArchivePath()) || !archive.ReadByName(name, entry) || entry.Size < 24) return size;
  auto be32 = [&entry](int at) {
    return static_cast<int32_t>((entry.Data[at] << 24) | (entry.Data[at + 1] << 16) | (entry.Data[at + 2] << 8) |
                                entry.Data[at + 3]);
  };
  size = {be32(16), be32(20)};
  TzelResource::FreeEntry(entry);
  return size;
}

struct Screen {
  int32_t width, height;
  int title;    // the size loaded for the title and the credits
  int overlay;  // and for the barcode and the two logos
  float titleScale, overlayScale;  // what they are drawn at, in multiples of 800 x 600
};

void PrintTo(const Screen& s, std::ostream* out) { *out << s.width << "x" << s.height; }

class ScreenPictureArchiveTest : public FrameTest, public ::testing::WithParamInterface<Screen> {
 protected:
  void SetUp() override {
    ResetWarnings();
    MakeEngine(GetParam().width, GetParam().height);
  }
  void TearDown() override {
    Part1Free();
    TzelResource::FreeEntry(ArchiveEntry);
    FreeAndNil(Archive);
    FrameTest::TearDown();
    ResetWarnings();
  }
};

TEST_P(ScreenPictureArchiveTest, EveryScreenPictureIsDrawnAtMostAtItsOwnSize) {
  const Screen& s = GetParam();
  ASSERT_TRUE(std::filesystem::exists(ArchivePath())) << "no archive at " << ArchivePath() << " (build qv_archive)";
  Archive = new TzelResource();
  ASSERT_TRUE(Archive->Open(ArchivePath())) << Archive->LastError;
  Part1Init();
  Archive->Close();

  const struct {
    const char* name;
    TzelSprite* sprite;
    bool overlay;
  } pictures[] = {{"Quorvendalix", Demo.Part1.TitleSprite, false}, {"vonalkod", Demo.BarcodeSprite, true},
                  {"Lumbrix", Demo.GroupLogoSprite, true},          {"Grendola", Demo.EventLogoSprite, true},
                  {"Pardune", Demo.CreditSprite1, false},           {"Tovmek", Demo.CreditSprite2, false},
                  {"Quil", Demo.CreditSprite3, false}};
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.name);
    const PictureSize own = StoredSize(p.name);
    ASSERT_GT(own.width, 0);
    const int density = p.overlay ? s.overlay : s.title;
    const float drawn = p.overlay ? s.overlayScale : s.titleScale;
    ASSERT_NE(p.sprite, nullptr);
    EXPECT_TRUE(p.sprite->Ok) << p.sprite->ErrorText;
    ASSERT_NE(p.sprite->Texture, nullptr);
    EXPECT_EQ(p.sprite->ImageWidth, own.width * density);
    EXPECT_EQ(p.sprite->ImageHeight, own.height * density);
    EXPECT_LE(p.sprite->Scale, 1.0f) << "magnified";
    EXPECT_FLOAT_EQ(static_cast<float>(p.sprite->ImageWidth) * p.sprite->Scale, static_cast<float>(own.width) * drawn);
    EXPECT_FLOAT_EQ(static_cast<float>(p.sprite->ImageHeight) * p.sprite->Scale,
                    static_cast<float>(own.height) * drawn);
    if (density == 1) {
      EXPECT_EQ(p.sprite->Scale, drawn) << "the picture itself, at the old scale";
    }
  }
  EXPECT_EQ(WarningCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenPictureArchiveTest,
    ::testing::Values(
        // The pictures themselves, unscaled: what 800 x 600 always drew.
        Screen{800, 600, 1, 1, 1.0f, 1.0f},
        // Title and credits grow with the width (2.4), the overlays with the 800 x 600 layout
        // that fits (1.8).
        Screen{1920, 1080, 4, 2, 2.4f, 1.8f}, Screen{2560, 1440, 4, 4, 3.2f, 2.4f},
        Screen{3840, 2160, 5, 4, 4.8f, 3.6f}),
    [](const ::testing::TestParamInfo<Screen>& info) {
      return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

}  // namespace

// LoadTextureFromArchive: a picture becomes a linear-filtered texture; a missing entry
// leaves the slot alone; a bad picture empties it and reports the name.
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "demo/loading_state.h"
#include "engine/zel_d3d.h"
#include "engine/zel_resource.h"
#include "frame_fixture.h"
#include "zlr_writer.h"

namespace {

// A 2 x 2 24-bit Windows bitmap.
std::vector<uint8_t> TinyBitmap() {
  std::vector<uint8_t> b = {'B', 'M'};
  // Bitmap fields are little-endian, so the low byte goes first: 70 is written as 46 00 00 00 in
  // hex.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  u32(54 + 16);  // file size: headers + 2 rows of 8 bytes (6 + 2 padding)
  u32(0);
  // The pixels start after the 14-byte file header and the 40-byte info header, hence 54.
  u32(54);
  u32(40);
  u32(2);
  u32(2);
  u16(1);
  u16(24);
  u32(0);
  // Size of the pixel data: 2 rows of 8 bytes.
  u32(16);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  for (int row = 0; row < 2; ++row) {
    // Pixels are stored blue, green, red, so each one has red 0x80, green 0x40 and blue 0x20.
    for (int px = 0; px < 2; ++px) b.insert(b.end(), {0x20, 0x40, 0x80});
    // Rows must fill a multiple of four bytes: 2 pixels take 6, so 2 zero bytes follow.
    b.insert(b.end(), {0, 0});
  }
  return b;
}

class TextureLoaderTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's archive.
    path_ = std::filesystem::temp_directory_path() / ("qv_loader_" + std::to_string(::getpid()) + ".zlr");
    // "Good" holds a real bitmap; "Bad" can be found and read but its eight bytes are no picture,
    // so it fails at decoding rather than at lookup.
    zlr::WriteArchiveFile(path_, {{"Good", zlr::kBitmap, true, TinyBitmap()},
                                  {"Bad", zlr::kData, false, {1, 2, 3, 4, 5, 6, 7, 8}}});
    Archive = new TzelResource();
    ASSERT_TRUE(Archive->Open(path_.string()));
  }

  void TearDown() override {
    // ArchiveEntry and Archive are globals shared with the loader, so they are cleaned up here for
    // the next test, before the file is removed and the base fixture is torn down.
    TzelResource::FreeEntry(ArchiveEntry);
    FreeAndNil(Archive);
    std::filesystem::remove(path_);
    FrameTest::TearDown();
  }

 private:
  std::filesystem::path path_;
};

TEST_F(TextureLoaderTest, PictureBecomesALinearFilteredTexture) {
  IDirect3DTexture9* texture = nullptr;
  // The entry was packed as "Good", so this lookup also shows that case does not matter. The 1
  // selects the sampler whose filters are read back below.
  LoadTextureFromArchive("good", texture, 1, 0);
  ASSERT_NE(texture, nullptr);
  DWORD minFilter = 0, magFilter = 0;
  Device()->GetSamplerState(1, D3DSAMP_MINFILTER, &minFilter);
  Device()->GetSamplerState(1, D3DSAMP_MAGFILTER, &magFilter);
  EXPECT_EQ(minFilter, D3DTEXF_LINEAR);
  EXPECT_EQ(magFilter, D3DTEXF_LINEAR);
  EXPECT_EQ(ArchiveEntry.Data, nullptr) << "the entry's bytes are freed after loading";
  EXPECT_TRUE(Engine->D3D->Ok);
  ReleaseInterface(texture);
}

TEST_F(TextureLoaderTest, MissingEntryLeavesTheSlotUnchanged) {
  IDirect3DTexture9* texture = nullptr;
  LoadTextureFromArchive("Good", texture, 0, 0);
  IDirect3DTexture9* const before = texture;
  // The slot already holds a texture, so a loader that cleared it before looking up the name would
  // be caught.
  LoadTextureFromArchive("Missing", texture, 0, 0);
  EXPECT_EQ(texture, before);
  EXPECT_TRUE(Engine->D3D->Ok);
  ReleaseInterface(texture);
}

TEST_F(TextureLoaderTest, BadPictureEmptiesTheSlotAndNamesTheEntry) {
  IDirect3DTexture9* texture = nullptr;
  LoadTextureFromArchive("Good", texture, 0, 0);
  // Unlike a missing entry, one that is found but cannot be decoded must clear the texture already
  // in the slot.
  LoadTextureFromArchive("Bad", texture, 0, 0);
  EXPECT_EQ(texture, nullptr);
  EXPECT_FALSE(Engine->D3D->Ok);
  EXPECT_EQ(Engine->D3D->ErrorText, "Error during load texture Bad");
}

TEST_F(TextureLoaderTest, WrapperTexturesOutsideTheirRangeGiveNoTexture) {
  IDirect3DTexture9* sentinel = nullptr;
  LoadTextureFromArchive("Good", sentinel, 0, 0);
  // Valid numbers run from 1 to 26. Storing a texture at 0 shows that the range check rejects the
  // number, not merely that the slot is empty.
  Demo.WrapperTextures[0] = sentinel;  // even if something were stored at 0, it is never handed out
  Demo.WrapperTextures[26] = sentinel;
  EXPECT_EQ(WrapperTexture(0), nullptr);
  EXPECT_EQ(WrapperTexture(27), nullptr);
  EXPECT_EQ(WrapperTexture(-1), nullptr);
  EXPECT_EQ(WrapperTexture(26), sentinel);
  // The global table is cleared before the release, so later code cannot find a pointer to a freed
  // texture there.
  Demo.WrapperTextures[0] = nullptr;
  Demo.WrapperTextures[26] = nullptr;
  ReleaseInterface(sentinel);
}

}  // namespace

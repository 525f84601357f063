// Textures and cube textures from picture files in memory, blank textures and filling.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "crafted_pictures.h"
#include "null_fixture.h"
#include "platform/d3dx9/d3dx9.h"

namespace {

constexpr HRESULT kInvalidData = static_cast<HRESULT>(0x88760B59u);

DWORD Argb(const uint8_t* rgba) {
  return static_cast<DWORD>(rgba[3]) << 24 | static_cast<DWORD>(rgba[0]) << 16 | static_cast<DWORD>(rgba[1]) << 8 |
         rgba[2];
}

class TextureTest : public NullDeviceTest {
 protected:
  // Texel (x, y) of level 0 as 0xAARRGGBB (the texture is A8R8G8B8).
  static DWORD Texel(IDirect3DTexture9* t, int x, int y) {
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(t->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    DWORD v = 0;
    std::memcpy(&v, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
    t->UnlockRect(0);
    return v;
  }
  static D3DSURFACE_DESC Desc(IDirect3DTexture9* t) {
    D3DSURFACE_DESC d{};
    EXPECT_EQ(t->GetLevelDesc(0, &d), D3D_OK);
    return d;
  }
  HRESULT LoadEx(const std::vector<uint8_t>& file, D3DXIMAGE_INFO* info, IDirect3DTexture9** t,
                 D3DCOLOR key = 0) {
    return D3DXCreateTextureFromFileInMemoryEx(Dev(), file.data(), static_cast<UINT>(file.size()), D3DX_DEFAULT,
                                               D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT,
                                               D3DX_FILTER_NONE, D3DX_FILTER_NONE, key, info, nullptr, t);
  }
};

TEST_F(TextureTest, UnfilteredPictureKeepsItsSizeInTheTopLeftCorner) {
  const auto pixels = Gradient(300, 100);
  D3DXIMAGE_INFO info{};
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(LoadEx(EncodePng(300, 100, pixels), &info, &t), D3D_OK);
  EXPECT_EQ(info.Width, 300u);
  EXPECT_EQ(info.Height, 100u);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
  EXPECT_EQ(Desc(t).Width, 512u);
  EXPECT_EQ(Desc(t).Height, 128u);
  EXPECT_EQ(Desc(t).Format, D3DFMT_A8R8G8B8);
  for (auto [x, y] : {std::pair{0, 0}, {299, 0}, {0, 99}, {299, 99}, {137, 42}})
    EXPECT_EQ(Texel(t, x, y), Argb(&pixels[(y * 300 + x) * 4])) << x << "," << y;
  // Outside the picture the last column and row repeat, so filtering at its edge stays clean.
  EXPECT_EQ(Texel(t, 511, 42), Argb(&pixels[(42 * 300 + 299) * 4]));
  EXPECT_EQ(Texel(t, 511, 127), Argb(&pixels[(99 * 300 + 299) * 4]));
  t->Release();
}

TEST_F(TextureTest, PlainFormCoversTheWholeTexture) {
  const auto pixels = Gradient(300, 100);
  const auto file = EncodePng(300, 100, pixels);
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemory(Dev(), file.data(), static_cast<UINT>(file.size()), &t), D3D_OK);
  EXPECT_EQ(Desc(t).Width, 300u);
  EXPECT_EQ(Desc(t).Height, 100u);
  EXPECT_EQ(Texel(t, 299, 99), Argb(&pixels[(99 * 300 + 299) * 4]));
  t->Release();
}

TEST_F(TextureTest, EachFileFormatDecodes) {
  const auto pixels = Gradient(16, 8);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    DWORD format;
    int tolerance;
  } cases[] = {{"png", EncodePng(16, 8, pixels), D3DXIFF_PNG, 0},
               {"bmp", EncodeBmp(16, 8, pixels), D3DXIFF_BMP, 0},
               {"jpeg", EncodeJpeg(16, 8, pixels), D3DXIFF_JPG, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    D3DXIMAGE_INFO info{};
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(LoadEx(c.file, &info, &t), D3D_OK);
    EXPECT_EQ(info.ImageFileFormat, c.format);
    EXPECT_EQ(info.Width, 16u);
    EXPECT_EQ(info.Height, 8u);
    const DWORD texel = Texel(t, 9, 5);
    const uint8_t* want = &pixels[(5 * 16 + 9) * 4];
    EXPECT_NEAR(static_cast<int>((texel >> 16) & 0xFF), want[0], c.tolerance);
    EXPECT_NEAR(static_cast<int>((texel >> 8) & 0xFF), want[1], c.tolerance);
    EXPECT_NEAR(static_cast<int>(texel & 0xFF), want[2], c.tolerance);
    t->Release();
  }
}

TEST_F(TextureTest, BadDataFailsCleanly) {
  const auto png = EncodePng(8, 8, Gradient(8, 8));
  const std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  const std::vector<uint8_t> garbage = {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  struct Case {
    const void* data;
    UINT size;
  } cases[] = {{nullptr, 0}, {png.data(), 0}, {nullptr, 100}, {truncated.data(), static_cast<UINT>(truncated.size())},
               {garbage.data(), static_cast<UINT>(garbage.size())}};
  for (const auto& c : cases) {
    IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(Dev(), c.data, c.size, &t), kInvalidData);
    EXPECT_EQ(t, nullptr);
    D3DXIMAGE_INFO info{};
    t = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(Dev(), c.data, c.size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                                  0, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, D3DX_FILTER_NONE,
                                                  D3DX_FILTER_NONE, 0, &info, nullptr, &t),
              kInvalidData);
    EXPECT_EQ(t, nullptr);
    IDirect3DCubeTexture9* cube = reinterpret_cast<IDirect3DCubeTexture9*>(1);
    EXPECT_EQ(D3DXCreateCubeTextureFromFileInMemory(Dev(), c.data, c.size, &cube), kInvalidData);
    EXPECT_EQ(cube, nullptr);
  }
  EXPECT_EQ(QvNull().Live(QvNullKind::Texture), 0);
}

TEST_F(TextureTest, DeviceFailuresLeaveNothingBehind) {
  const auto file = EncodePng(8, 8, Gradient(8, 8));
  for (const char* call : {"CreateTexture", "Texture.LockRect"}) {
    SCOPED_TRACE(call);
    QvNull().Reset();
    QvNull().FailAlways(call, E_OUTOFMEMORY);
    IDirect3DTexture9* t = nullptr;
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileInMemory(Dev(), file.data(), static_cast<UINT>(file.size()), &t)));
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(QvNull().Live(QvNullKind::Texture), 0);
  }
}

TEST_F(TextureTest, ColorKeyMakesMatchingTexelsTransparent) {
  std::vector<uint8_t> pixels = {255, 0, 255, 255, 10, 20, 30, 255};  // magenta, then a colour
  D3DXIMAGE_INFO info{};
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(LoadEx(EncodePng(2, 1, pixels), &info, &t, 0xFFFF00FF), D3D_OK);
  EXPECT_EQ(Texel(t, 0, 0), 0x00000000u);
  EXPECT_EQ(Texel(t, 1, 0), 0xFF0A141Eu);
  t->Release();
}

void Opaque(D3DXVECTOR4* out, const D3DXVECTOR2*, const D3DXVECTOR2*, void* data) {
  const auto* rgb = static_cast<const uint8_t*>(data);
  *out = D3DXVECTOR4(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
}

TEST_F(TextureTest, BlankTextureFilledWithOneColour) {
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(D3DXCreateTexture(Dev(), 800, 75, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t), D3D_OK);
  EXPECT_EQ(Desc(t).Width, 800u);
  EXPECT_EQ(Desc(t).Height, 75u);
  uint8_t rgb[3] = {10, 200, 255};
  ASSERT_EQ(D3DXFillTexture(t, Opaque, rgb), D3D_OK);
  for (auto [x, y] : {std::pair{0, 0}, {799, 74}, {400, 37}}) EXPECT_EQ(Texel(t, x, y), 0xFF0AC8FFu);
  t->Release();
  EXPECT_EQ(D3DXFillTexture(nullptr, Opaque, rgb), D3DERR_INVALIDCALL);
}

TEST_F(TextureTest, FillTexturePassesTexelCentres) {
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(D3DXCreateTexture(Dev(), 4, 2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
  auto byCoordinate = [](D3DXVECTOR4* out, const D3DXVECTOR2* uv, const D3DXVECTOR2* size, void*) {
    *out = D3DXVECTOR4(uv->x, uv->y, size->x, 0.0f);
  };
  ASSERT_EQ(D3DXFillTexture(t, byCoordinate, nullptr), D3D_OK);
  // Texel (3, 1): centre (0.875, 0.75), size 0.25; X8 keeps alpha at 255.
  EXPECT_EQ(Texel(t, 3, 1), 0xFFDFBF40u);
  t->Release();
}

TEST_F(TextureTest, CubeStripGivesSixFaces) {
  const uint8_t colours[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
  const int edge = 4;
  std::vector<uint8_t> strip(static_cast<size_t>(6 * edge * edge * 4));
  for (int y = 0; y < edge; ++y)
    for (int x = 0; x < 6 * edge; ++x) {
      uint8_t* p = &strip[(static_cast<size_t>(y) * 6 * edge + x) * 4];
      std::memcpy(p, colours[x / edge], 3);
      p[3] = 255;
    }
  const auto file = EncodePng(6 * edge, edge, strip);
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemory(Dev(), file.data(), static_cast<UINT>(file.size()), &cube), D3D_OK);
  D3DSURFACE_DESC desc{};
  cube->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, static_cast<UINT>(edge));
  for (DWORD face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(cube->LockRect(face, 0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (int y = 0; y < edge; ++y)
      for (int x = 0; x < edge; ++x) {
        DWORD v = 0;
        std::memcpy(&v, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        const uint8_t want[4] = {colours[face][0], colours[face][1], colours[face][2], 255};
        ASSERT_EQ(v, Argb(want)) << "face " << face << " texel " << x << "," << y;
      }
    cube->UnlockRect(face, 0);
  }
  cube->Release();

  const auto square = EncodePng(8, 8, Gradient(8, 8));  // not a strip of six
  EXPECT_EQ(D3DXCreateCubeTextureFromFileInMemory(Dev(), square.data(), static_cast<UINT>(square.size()), &cube),
            kInvalidData);
  EXPECT_EQ(cube, nullptr);
}

// Picture files whose header claims a size; the pixel data behind it is a few bytes, so a
// decoder that went past the header would fail with "damaged" instead of the size.
std::vector<uint8_t> BigEndian32(uint32_t v) {
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
          static_cast<uint8_t>(v)};
}

uint32_t Crc32(const uint8_t* bytes, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::vector<uint8_t> PngHeaderOnly(uint32_t width, uint32_t height) {
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};
  std::vector<uint8_t> chunk = {'I', 'H', 'D', 'R'};
  for (uint32_t v : {width, height})
    for (uint8_t b : BigEndian32(v)) chunk.push_back(b);
  for (uint8_t b : {8, 6, 0, 0, 0}) chunk.push_back(b);  // 8-bit RGBA, no interlace
  for (uint8_t b : BigEndian32(Crc32(chunk.data(), chunk.size()))) chunk.push_back(b);
  file.insert(file.end(), chunk.begin(), chunk.end());
  const uint8_t idat[] = {0, 0, 0, 2, 'I', 'D', 'A', 'T', 0x78, 0x9C, 0, 0, 0, 0};
  file.insert(file.end(), std::begin(idat), std::end(idat));
  return file;
}

std::vector<uint8_t> JpegHeaderOnly(uint16_t width, uint16_t height) {
  return {0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
          static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1,
          0xFF, 0xD9};
}

// The null device's largest texture is 4096 x 4096; a picture over it, or a cube picture
// over the 4096 x 4096 pixel budget, is refused from its header alone with its reason.
TEST_F(TextureTest, OversizedPicturesAreRefusedFromTheirHeader) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool cube;
    const char* reason;
  };
  const Case cases[] = {
      {"png 16384 x 16384", PngHeaderOnly(16384, 16384), false, "16384 x 16384 pixels, larger than the device's"},
      {"png one column too wide", PngHeaderOnly(4097, 16), false, "4097 x 16 pixels, larger than the device's"},
      {"png one row too tall", PngHeaderOnly(16, 4097), false, "16 x 4097 pixels, larger than the device's"},
      {"bmp 16384 x 16384", qvtest::BmpHeaderOnly(16384, 16384), false, "16384 x 16384 pixels, larger than the device's"},
      {"jpeg 16000 x 9000", JpegHeaderOnly(16000, 9000), false, "16000 x 9000 pixels, larger than the device's"},
      {"cube over the budget", PngHeaderOnly(6 * 1700, 1700), true, "10200 x 1700 pixels, more than the 16777216"},
      {"cube face too large", PngHeaderOnly(6 * 4097, 4097), true, "larger than the device's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UINT size = static_cast<UINT>(c.file.size());
    if (c.cube) {
      IDirect3DCubeTexture9* cube = reinterpret_cast<IDirect3DCubeTexture9*>(1);
      EXPECT_TRUE(FAILED(D3DXCreateCubeTextureFromFileInMemory(Dev(), c.file.data(), size, &cube)));
      EXPECT_EQ(cube, nullptr);
      EXPECT_NE(std::string(QvLastPictureError()).find(c.reason), std::string::npos) << QvLastPictureError();
      continue;
    }
    IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileInMemory(Dev(), c.file.data(), size, &t)));
    EXPECT_EQ(t, nullptr);
    EXPECT_NE(std::string(QvLastPictureError()).find(c.reason), std::string::npos) << QvLastPictureError();
    D3DXIMAGE_INFO info{};
    t = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_TRUE(FAILED(LoadEx(c.file, &info, &t)));
    EXPECT_EQ(t, nullptr);
    EXPECT_NE(std::string(QvLastPictureError()).find(c.reason), std::string::npos) << QvLastPictureError();
  }
  EXPECT_EQ(QvNull().Live(QvNullKind::Texture), 0);
  EXPECT_EQ(QvNull().Live(QvNullKind::CubeTexture), 0);

  // A good picture afterwards leaves no stale reason behind.
  const auto good = EncodePng(8, 8, Gradient(8, 8));
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemory(Dev(), good.data(), static_cast<UINT>(good.size()), &t), D3D_OK);
  EXPECT_STREQ(QvLastPictureError(), "");
  t->Release();
}

// Data that is no picture says so; a picture whose header is fine but whose pixels are cut
// short says it is damaged, and so do files that would make the decoder write out of bounds
// or allocate what the file cannot hold.
TEST_F(TextureTest, FailedPicturesSayWhy) {
  const auto png = EncodePng(8, 8, Gradient(8, 8));
  const std::vector<uint8_t> cut(png.begin(), png.begin() + 40);
  const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', 0x1B, '[', '2', 'J'};
  // A Huffman table claiming 16 x 255 codes: the decoder would write past its 257-entry table.
  std::vector<uint8_t> jpegTable = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x13, 0x00};
  jpegTable.insert(jpegTable.end(), 16, 0xFF);
  std::vector<uint8_t> jpegTableAfterFill = jpegTable;
  jpegTableAfterFill.insert(jpegTableAfterFill.begin() + 1, 3, 0xFF);  // fill bytes before the start marker
  // A scan naming an AC table, or a frame naming a quantisation table, that no segment
  // defined: the decoder would decode with uncleared table memory and index outside it.
  const auto jpeg = EncodeJpeg(16, 8, Gradient(16, 8));
  const auto markerAt = [&jpeg](uint8_t marker) {
    const uint8_t pair[] = {0xFF, marker};
    const auto at = std::search(jpeg.begin(), jpeg.end(), std::begin(pair), std::end(pair));
    return static_cast<size_t>(at - jpeg.begin());
  };
  std::vector<uint8_t> jpegScanNoTable = jpeg;
  jpegScanNoTable.at(markerAt(0xDA) + 6) = 0x03;  // first component: DC table 0, AC table 3
  std::vector<uint8_t> jpegFrameNoQuant = jpeg;
  jpegFrameNoQuant.at(markerAt(0xC0) + 12) = 2;  // first component: quantisation table 2
  // An image-data chunk claiming 2 GB in a file of a few bytes: the decoder would allocate it first.
  std::vector<uint8_t> pngChunk = PngHeaderOnly(8, 8);
  pngChunk[33] = 0x7F;
  pngChunk[34] = pngChunk[35] = 0xFF;
  const struct {
    const std::vector<uint8_t>* file;
    const char* reason;
  } cases[] = {{&cut, "damaged"},
               {&text, "not a picture"},
               {&jpegTable, "a JPEG code table is out of bounds"},
               {&jpegTableAfterFill, "a JPEG code table is out of bounds"},
               {&jpegScanNoTable, "a JPEG scan uses a table that was never defined"},
               {&jpegFrameNoQuant, "a JPEG scan uses a table that was never defined"},
               {&pngChunk, "a PNG chunk runs past the end"}};
  for (const auto& c : cases) {
    IDirect3DTexture9* t = nullptr;
    const UINT size = static_cast<UINT>(c.file->size());
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileInMemory(Dev(), c.file->data(), size, &t)));
    EXPECT_NE(std::string(QvLastPictureError()).find(c.reason), std::string::npos) << QvLastPictureError();
  }
}

// A baseline greyscale JPEG of blocksWide x blocksHigh 8 x 8 blocks with 16-bit quantisation
// steps of `step`, each block's DC coefficient 32767 above the one before it and no AC
// coefficients: the running DC value and its product with the step pass the int range.
std::vector<uint8_t> JpegClimbingDc(int blocksWide, int blocksHigh, uint16_t step) {
  std::vector<uint8_t> file = {0xFF, 0xD8};
  const auto segment = [&file](uint8_t marker, std::vector<uint8_t> body) {
    const size_t length = body.size() + 2;
    file.insert(file.end(), {0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    file.insert(file.end(), body.begin(), body.end());
  };
  std::vector<uint8_t> quant = {0x10};  // 16-bit steps, table 0
  for (int i = 0; i < 64; ++i) quant.insert(quant.end(), {static_cast<uint8_t>(step >> 8), static_cast<uint8_t>(step)});
  segment(0xDB, quant);
  const int w = 8 * blocksWide, h = 8 * blocksHigh;
  segment(0xC0, {8, static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(h), static_cast<uint8_t>(w >> 8),
                 static_cast<uint8_t>(w), 1, 1, 0x11, 0});
  // One code each, the 1-bit code 0: DC difference of 15 bits; AC end of block.
  std::vector<uint8_t> dc = {0x00, 1}, ac = {0x10, 1};
  dc.insert(dc.end(), 15, 0);
  ac.insert(ac.end(), 15, 0);
  dc.push_back(15);
  ac.push_back(0);
  segment(0xC4, dc);
  segment(0xC4, ac);
  segment(0xDA, {1, 1, 0x00, 0, 63, 0});
  // Per block: code 0, fifteen 1 bits (+32767), code 0 (end of block).
  uint32_t bits = 0;
  int count = 0;
  const auto put = [&](int bit) {
    bits = bits << 1 | static_cast<uint32_t>(bit);
    if (++count < 8) return;
    file.push_back(static_cast<uint8_t>(bits));
    if (file.back() == 0xFF) file.push_back(0x00);  // byte stuffing
    bits = 0;
    count = 0;
  };
  for (int block = 0; block < blocksWide * blocksHigh; ++block) {
    put(0);
    for (int i = 0; i < 15; ++i) put(1);
    put(0);
  }
  while (count != 0) put(1);
  file.insert(file.end(), {0xFF, 0xD9});
  return file;
}

// A DC value whose sum over the blocks, or whose product with its quantisation step, would
// leave the int range the decoder computes it in is refused before decoding, with the
// reason; one just inside the range decodes.
TEST_F(TextureTest, JpegDcValuesPastTheIntRangeAreRefused) {
  struct Case {
    const char* what;
    int blocksWide, blocksHigh;
    uint16_t step;
    bool decodes;
  };
  const Case cases[] = {{"DC times its step, just inside (32767 x 65535)", 1, 1, 0xFFFF, true},
                        {"DC times its step, past it (65534 x 65535)", 2, 1, 0xFFFF, false},
                        {"running DC sum, just inside (65536 blocks)", 256, 256, 1, true},
                        {"running DC sum, past it (65792 blocks)", 257, 256, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = JpegClimbingDc(c.blocksWide, c.blocksHigh, c.step);
    D3DXIMAGE_INFO info{};
    IDirect3DTexture9* t = nullptr;
    if (!c.decodes) {
      EXPECT_NE(LoadEx(file, &info, &t), D3D_OK);
      EXPECT_EQ(t, nullptr);
      EXPECT_NE(std::string(QvLastPictureError()).find("a JPEG colour value is out of range"), std::string::npos)
          << QvLastPictureError();
      continue;
    }
    ASSERT_EQ(LoadEx(file, &info, &t), D3D_OK) << QvLastPictureError();
    EXPECT_EQ(info.Width, static_cast<UINT>(8 * c.blocksWide));
    EXPECT_EQ(info.Height, static_cast<UINT>(8 * c.blocksHigh));
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_JPG);
    t->Release();
  }
  EXPECT_EQ(QvNull().Live(QvNullKind::Texture), 0);
}

// The decoder stops at a second frame header, so the DC walk does too: a second frame of
// 65792 climbing blocks (out of range, and larger than the first frame whose size was checked)
// is not walked, and the file fails as the decoder fails it.
TEST_F(TextureTest, JpegFramesAfterTheFirstAreLeftToTheDecoder) {
  std::vector<uint8_t> file = JpegClimbingDc(1, 1, 1);
  file.resize(file.size() - 2);  // no end of image yet
  const std::vector<uint8_t> second = JpegClimbingDc(257, 256, 1);
  file.insert(file.end(), second.begin() + 2, second.end());  // from its tables on, without its start of image
  D3DXIMAGE_INFO info{};
  IDirect3DTexture9* t = nullptr;
  EXPECT_NE(LoadEx(file, &info, &t), D3D_OK);
  EXPECT_EQ(t, nullptr);
  EXPECT_NE(std::string(QvLastPictureError()).find("the picture data is damaged or of a kind that cannot be read"),
            std::string::npos)
      << QvLastPictureError();
}

}  // namespace

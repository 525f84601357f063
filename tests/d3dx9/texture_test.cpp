// Textures and cube textures from picture files in memory, blank textures and filling.
#include <cstring>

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

}  // namespace

// Memory the device keeps: textures and buffers keep no copy of what they hold once it is
// uploaded (a later lock still sees it, and a partial write keeps the rest), and the ring for
// vertices drawn from user memory grows only when a draw needs it.
#include <cstring>
#include <vector>

#include "test_scene.h"

namespace {

uint32_t Texel(int x, int y) { return 0xFF000000u | uint32_t(x * 30) << 16 | uint32_t(y * 30) << 8 | 0x40; }

struct LockCase {
  const char* name;
  DWORD usage;
};

TEST_F(DeviceTest, ALaterLockSeesTheUploadedPictureAndAPartialWriteKeepsTheRest) {
  for (const LockCase& c : {LockCase{"static", 0}, LockCase{"dynamic", D3DUSAGE_DYNAMIC}}) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(8, 8, 1, c.usage, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
    uint32_t want[8][8];
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) static_cast<uint32_t*>(locked.pBits)[y * locked.Pitch / 4 + x] = want[y][x] = Texel(x, y);
    texture->UnlockRect(0);

    for (int round = 0; round < 2; ++round) {  // the second lock follows a second upload
      ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          ASSERT_EQ(static_cast<const uint32_t*>(locked.pBits)[y * locked.Pitch / 4 + x], want[y][x])
              << c.name << " round " << round << " at " << x << "," << y;
      texture->UnlockRect(0);
      // Row 2, columns 1..3 change; the rest must survive the upload of the whole level.
      const RECT part{1, 2, 4, 3};
      ASSERT_EQ(texture->LockRect(0, &locked, &part, 0), D3D_OK);
      for (int x = 0; x < 3; ++x) static_cast<uint32_t*>(locked.pBits)[x] = want[2][1 + x] = 0xFF0000FFu + round;
      texture->UnlockRect(0);
    }

    // Drawn 1:1 with point sampling, the texture shows the same picture.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device_->SetTexture(0, texture);
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    const RhwTexVertex quad[4] = {{0, 0, 0, 1, 0, 0}, {8, 0, 0, 1, 1, 0}, {0, 8, 0, 1, 0, 1}, {8, 8, 0, 1, 1, 1}};
    device_->SetFVF(kRhwTexFvf);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(RhwTexVertex)), D3D_OK);
    device_->SetTexture(0, nullptr);
    const QvImage image = QvReadRenderTarget(device_);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) ASSERT_EQ(image.At(x, y), want[y][x]) << c.name << " drawn at " << x << "," << y;
    texture->Release();
  }
}

// Two rectangles in one static vertex buffer; a later lock rewrites only the second one's
// colours. The first must still be drawn where it was.
TEST_F(DeviceTest, ALaterPartialBufferLockKeepsTheRestOfTheBuffer) {
  for (const LockCase& c : {LockCase{"static", 0}, LockCase{"dynamic", D3DUSAGE_DYNAMIC}}) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(8 * sizeof(RhwColorVertex), c.usage, kRhwColorFvf, D3DPOOL_DEFAULT, &buffer,
                                          nullptr),
              D3D_OK);
    const RhwColorVertex rects[8] = {{2, 2, 0, 1, 0xFFFF0000},   {12, 2, 0, 1, 0xFFFF0000}, {2, 12, 0, 1, 0xFFFF0000},
                                     {12, 12, 0, 1, 0xFFFF0000}, {20, 2, 0, 1, 0xFF00FF00}, {30, 2, 0, 1, 0xFF00FF00},
                                     {20, 12, 0, 1, 0xFF00FF00}, {30, 12, 0, 1, 0xFF00FF00}};
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, rects, sizeof rects);
    buffer->Unlock();
    ASSERT_EQ(buffer->Lock(4 * sizeof(RhwColorVertex), 4 * sizeof(RhwColorVertex), &data, 0), D3D_OK);
    auto* second = static_cast<RhwColorVertex*>(data);
    EXPECT_EQ(second[0].x, 20.0f) << c.name << ": the lock does not show what the buffer holds";
    for (int i = 0; i < 4; ++i) second[i].color = 0xFF0000FF;
    buffer->Unlock();

    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device_->SetFVF(kRhwColorFvf);
    device_->SetStreamSource(0, buffer, 0, sizeof(RhwColorVertex));
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    device_->SetStreamSource(0, nullptr, 0, 0);
    const QvImage image = QvReadRenderTarget(device_);
    EXPECT_EQ(image.At(6, 6), 0xFFFF0000u) << c.name;
    EXPECT_EQ(image.At(25, 6), 0xFF0000FFu) << c.name;
    buffer->Release();
  }
}

// The ring DrawPrimitiveUP vertices go through starts small; a call larger than it (here
// 480 KB, degenerate triangles and then one rectangle) still draws all of it, and a small one
// after it too.
TEST_F(DeviceTest, ALargeDrawFromUserMemoryGrowsItsRing) {
  std::vector<RhwColorVertex> vertices(8000 * 3, RhwColorVertex{1, 1, 0, 1, 0xFFFFFFFF});
  const RhwColorVertex rect[6] = {{4, 4, 0, 1, 0xFFFF0000},  {20, 4, 0, 1, 0xFFFF0000}, {4, 20, 0, 1, 0xFFFF0000},
                                  {20, 4, 0, 1, 0xFFFF0000}, {20, 20, 0, 1, 0xFFFF0000}, {4, 20, 0, 1, 0xFFFF0000}};
  vertices.insert(vertices.end(), rect, rect + 6);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  device_->SetFVF(kRhwColorFvf);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(vertices.size() / 3), vertices.data(),
                                     sizeof(RhwColorVertex)),
            D3D_OK);
  DrawRect(device_, 30, 4, 40, 20, 0xFF00FF00);
  const QvImage image = QvReadRenderTarget(device_);
  EXPECT_EQ(image.At(12, 12), 0xFFFF0000u);
  EXPECT_EQ(image.At(35, 12), 0xFF00FF00u);
}

}  // namespace

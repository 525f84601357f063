/*
 * Checks the memory and the lifetime of what the null device creates: buffers, textures, cube
 * textures and plain surfaces. Locks must reach memory that keeps its contents, and bad ranges,
 * levels or pools must be refused. The last parts use the counts in QvNull() to show that binding
 * an object holds a reference and that releasing it once too often is noticed. The fixture
 * releases the device after each test, so a test releases only what it took itself.
 */
#include <cstring>
#include <vector>

#include "null_fixture.h"
#include "platform/d3d9/async_readback.h"

namespace {

TEST_F(NullDeviceMade, BufferLocksReachRealMemory) {
  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
  void* data = nullptr;
  ASSERT_EQ(vb->Lock(16, 8, &data, 0), D3D_OK);
  std::memcpy(data, "ABCDEFGH", 8);
  ASSERT_EQ(vb->Unlock(), D3D_OK);
  ASSERT_EQ(vb->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK) << "size 0 locks the whole buffer";
  // The first lock began at offset 16 and this one begins at 0, so the same bytes now lie 16
  // further on.
  EXPECT_EQ(std::memcmp(static_cast<char*>(data) + 16, "ABCDEFGH", 8), 0);
  vb->Unlock();

  struct Range {
    UINT offset, size;
    HRESULT expected;
  };
  // The buffer has 64 bytes. 60 + 8 ends at 68 and is refused, while offset 64 with size 0 is
  // still accepted. In 32 bits 0xFFFFFFF0 + 0x20 wraps round to 0x10, so a check of the plain sum
  // would let the last row through.
  const Range ranges[] = {{0, 64, D3D_OK}, {60, 4, D3D_OK}, {60, 8, D3DERR_INVALIDCALL}, {64, 0, D3D_OK},
                          {65, 0, D3DERR_INVALIDCALL}, {0xFFFFFFF0u, 0x20, D3DERR_INVALIDCALL}};
  for (const Range& r : ranges) {
    HRESULT hr = vb->Lock(r.offset, r.size, &data, 0);
    EXPECT_EQ(hr, r.expected) << r.offset << "+" << r.size;
    // Only a lock that succeeded is undone. The count must be even after the loop, because the
    // next check expects an Unlock without a lock to fail.
    if (SUCCEEDED(hr)) vb->Unlock();
  }
  EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL) << "not locked";
  EXPECT_EQ(vb->Lock(0, 4, nullptr, 0), D3DERR_INVALIDCALL);
  D3DVERTEXBUFFER_DESC desc{};
  vb->GetDesc(&desc);
  EXPECT_EQ(desc.Size, 64u);
  EXPECT_EQ(desc.FVF, D3DFVF_XYZ);
  EXPECT_EQ(vb->Release(), 0u);
}

TEST_F(NullDeviceMade, TextureLevelsAndLocks) {
  IDirect3DTexture9* texture = nullptr;
  // Zero levels asks for the whole chain: 16x4, 8x2, 4x1, 2x1, 1x1. Level 3 is therefore 2 wide,
  // and its height stays at 1 instead of shrinking to 0.
  ASSERT_EQ(device->CreateTexture(16, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  EXPECT_EQ(texture->GetLevelCount(), 5u) << "16x4 down to 1x1";
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(3, &desc);
  EXPECT_EQ(desc.Width, 2u);
  EXPECT_EQ(desc.Height, 1u);
  D3DLOCKED_RECT locked{};
  RECT rect{1, 1, 3, 2};
  ASSERT_EQ(texture->LockRect(0, &locked, &rect, 0), D3D_OK);
  // A partial lock keeps the pitch of the whole level, 16 pixels of 4 bytes, while pBits points at
  // the rectangle's own corner. Pixel (1, 1) lies at 64 + 4 = 68 bytes from the start of the
  // level.
  EXPECT_EQ(locked.Pitch, 64);
  static_cast<uint8_t*>(locked.pBits)[0] = 0x7F;
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "already locked";
  texture->UnlockRect(0);
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  EXPECT_EQ(static_cast<uint8_t*>(locked.pBits)[64 + 4], 0x7F) << "pixel (1, 1) of the first lock";
  texture->UnlockRect(0);
  // The right edge is exclusive, so 16 would be the last one allowed.
  RECT outside{0, 0, 17, 1};
  EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
  // Five levels have the indices 0 to 4.
  EXPECT_EQ(texture->LockRect(5, &locked, nullptr, 0), D3DERR_INVALIDCALL);
  texture->Release();

  IDirect3DTexture9* target = nullptr;
  EXPECT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &target, nullptr),
            D3DERR_INVALIDCALL)
      << "render targets live in the default pool";
  ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
            D3D_OK);
  // A render target texture in the default pool cannot be locked.
  EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
  EXPECT_EQ(device->SetRenderTarget(0, surface), D3D_OK);
  D3DVIEWPORT9 viewport{};
  device->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 8u) << "a new target resets the viewport";
  surface->Release();
  target->Release();
  EXPECT_EQ(QvNull().Live(QvNullKind::Texture), 1) << "still bound as render target";
  IDirect3DSurface9* backBuffer = nullptr;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
  // Putting the back buffer back drops the device's hold on the surface, and with it the last
  // thing that kept the texture alive. GetBackBuffer added a reference of its own, which is
  // released separately.
  device->SetRenderTarget(0, backBuffer);
  backBuffer->Release();
  EXPECT_EQ(QvNull().Live(QvNullKind::Texture), 0);
}

TEST_F(NullDeviceMade, CubeFacesAreSeparateMemory) {
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(device->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
  D3DLOCKED_RECT locked{};
  cube->LockRect(D3DCUBEMAP_FACE_POSITIVE_X, 0, &locked, nullptr, 0);
  static_cast<uint8_t*>(locked.pBits)[0] = 9;
  cube->UnlockRect(D3DCUBEMAP_FACE_POSITIVE_X, 0);
  cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &locked, nullptr, 0);
  // The other face still reads 0, so the 9 did not reach it.
  EXPECT_EQ(static_cast<uint8_t*>(locked.pBits)[0], 0);
  cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0);
  // The six faces are numbered 0 to 5.
  EXPECT_EQ(cube->LockRect(6, 0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
  cube->Release();
}

// Nothing renders on the null device: an asynchronous read is complete at once, and is
// recorded under its own name so that a test sees which way a frame was read.
TEST_F(NullDeviceMade, AsynchronousReadsCopyAtOnceAndAreRecorded) {
  IDirect3DSurface9* source = nullptr;
  IDirect3DSurface9* copy = nullptr;
  IDirect3DSurface9* small = nullptr;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &source, nullptr), D3D_OK);
  ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
  ASSERT_EQ(device->CreateOffscreenPlainSurface(2, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &small, nullptr), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(source->LockRect(&locked, nullptr, 0), D3D_OK);
  // 4 x 2 pixels of 4 bytes make 32 bytes in rows of 16. The values run from 1 to 32 and leave out
  // 0, so a byte that was not copied cannot pass for a copied one in zeroed memory.
  for (int i = 0; i < 32; ++i) static_cast<uint8_t*>(locked.pBits)[i] = static_cast<uint8_t>(i + 1);
  source->UnlockRect();
  QvNull().ClearCalls();

  // The extra interface is reached by a cast and not by QueryInterface, so no reference is added
  // and none is released.
  auto* readback = dynamic_cast<IQvAsyncReadback*>(device);
  ASSERT_NE(readback, nullptr) << "the null device offers the asynchronous read-back too";
  EXPECT_EQ(readback->GetRenderTargetDataAsync(source, copy), D3D_OK);
  // Source and copy must have the same size; the 2 x 2 surface is refused, and the refusal is
  // logged with its result.
  EXPECT_EQ(readback->GetRenderTargetDataAsync(source, small), D3DERR_INVALIDCALL);
  const std::vector<QvNullCall> calls = QvNull().CallsNamed("GetRenderTargetDataAsync");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].result, D3D_OK);
  EXPECT_EQ(calls[1].result, D3DERR_INVALIDCALL);
  EXPECT_EQ(QvNull().CountCalls("GetRenderTargetData"), 0);
  ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(static_cast<uint8_t*>(locked.pBits)[i], i + 1) << "byte " << i;
  copy->UnlockRect();
  // Collected into memory at a wider pitch: the same rows, the gap left alone.
  std::vector<uint8_t> memory(2 * 20, 0xAB);
  EXPECT_EQ(readback->CollectRenderTargetData(copy, memory.data(), 20), D3D_OK);
  // Each row is 16 bytes of data and 4 of gap. Byte 20 starts the second row and expects 20 - 4 +
  // 1 = 17, while bytes 16 to 19 keep 0xAB.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(memory[i], i % 20 < 16 ? i - (i / 20) * 4 + 1 : 0xAB) << "byte " << i;
  EXPECT_EQ(readback->CollectRenderTargetData(copy, memory.data(), 12), D3DERR_INVALIDCALL) << "pitch under a row";
  small->Release();
  copy->Release();
  source->Release();
}

TEST_F(NullDeviceMade, LiveCountersSeeLeaksAndExtraReleases) {
  IDirect3DTexture9* texture = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  IDirect3DSurface9* plain = nullptr;
  device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
  device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr);
  device->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &plain, nullptr);
  EXPECT_EQ(QvNull().Live(QvNullKind::Texture), 1);
  EXPECT_EQ(QvNull().Live(QvNullKind::IndexBuffer), 1);

  device->SetTexture(0, texture);
  device->SetIndices(ib);
  // The test gives up its own references here; from now on only the bindings keep both objects
  // alive.
  texture->Release();
  ib->Release();
  EXPECT_EQ(QvNull().Live(QvNullKind::Texture), 1) << "bound objects stay alive";
  device->SetTexture(0, nullptr);
  EXPECT_EQ(QvNull().Live(QvNullKind::Texture), 0);

  // The count is compared with its value before, so that only the second Release of plain is
  // measured.
  int extra = QvNull().ExtraReleases();
  plain->Release();
  plain->Release();
  EXPECT_EQ(QvNull().ExtraReleases(), extra + 1);
  expectedExtraReleases = 1;

  // The index buffer goes with the device (TearDown checks that nothing is left).
}

}  // namespace

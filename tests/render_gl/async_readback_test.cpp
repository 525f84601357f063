// GetRenderTargetDataAsync: reads that are collected later hold the picture of the moment
// they were started, byte for byte what GetRenderTargetData gives, with several under way.
#include <cstring>
#include <vector>

#include "platform/d3d9/async_readback.h"
#include "test_scene.h"

namespace {

std::vector<uint8_t> Locked(IDirect3DSurface9* copy, UINT w, UINT h) {
  D3DLOCKED_RECT locked{};
  std::vector<uint8_t> bytes;
  if (FAILED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)) || locked.pBits == nullptr) {
    ADD_FAILURE() << "the copy cannot be locked";
    return bytes;
  }
  for (UINT y = 0; y < h; ++y) {
    const auto* row = static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
    bytes.insert(bytes.end(), row, row + w * 4);
  }
  copy->UnlockRect();
  return bytes;
}

HRESULT Async(IDirect3DDevice9* device, IDirect3DSurface9* target, IDirect3DSurface9* copy) {
  auto* readback = dynamic_cast<IQvAsyncReadback*>(device);
  if (readback == nullptr) {
    ADD_FAILURE() << "the OpenGL device offers no asynchronous read-back";
    return D3DERR_NOTAVAILABLE;
  }
  return readback->GetRenderTargetDataAsync(target, copy);
}

IDirect3DSurface9* PlainSurface(IDirect3DDevice9* device, UINT w, UINT h) {
  IDirect3DSurface9* copy = nullptr;
  EXPECT_EQ(device->CreateOffscreenPlainSurface(w, h, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
  return copy;
}

class AsyncReadback : public DeviceTest {
 protected:
  // Three different pictures, each with a transparent clear (which an opaque target reads
  // as alpha 0xFF) and a rectangle at its own place, so row order shows too.
  void Draw(int picture) {
    const DWORD clears[] = {0x00102030, 0x80405060, 0x40FFEEDD};
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, clears[picture], 1.0f, 0);
    DrawRect(device_, float(4 * picture), float(3 + 5 * picture), float(20 + 4 * picture), float(9 + 5 * picture),
             0x7FFF8000u + static_cast<DWORD>(picture) * 0x30);
  }
  std::vector<uint8_t> ReadNow(IDirect3DSurface9* target, UINT w, UINT h) {
    IDirect3DSurface9* copy = PlainSurface(device_, w, h);
    EXPECT_EQ(device_->GetRenderTargetData(target, copy), D3D_OK);
    std::vector<uint8_t> bytes = Locked(copy, w, h);
    copy->Release();
    return bytes;
  }
};

// Picture 0 and 1 are read while later pictures are drawn; each copy gives its own picture,
// equal to the synchronous read of it: from the opaque back buffer and from a render-target
// texture that keeps its alpha.
TEST_F(AsyncReadback, EachCopyHoldsThePictureOfItsStart) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(kW, kH, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                   nullptr),
            D3D_OK);
  IDirect3DSurface9* textureLevel = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &textureLevel), D3D_OK);
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);

  for (IDirect3DSurface9* target : {backBuffer, textureLevel}) {
    const bool opaque = target == backBuffer;
    SCOPED_TRACE(opaque ? "back buffer" : "render-target texture");
    ASSERT_EQ(device_->SetRenderTarget(0, target), D3D_OK);
    std::vector<std::vector<uint8_t>> expected;
    for (int picture = 0; picture < 2; ++picture) {
      Draw(picture);
      expected.push_back(ReadNow(target, kW, kH));
    }
    EXPECT_NE(expected[0], expected[1]);
    EXPECT_EQ(expected[0][3], opaque ? 0xFF : 0x00) << "alpha of the clear";

    IDirect3DSurface9* copies[2] = {PlainSurface(device_, kW, kH), PlainSurface(device_, kW, kH)};
    for (int picture = 0; picture < 2; ++picture) {
      Draw(picture);
      ASSERT_EQ(Async(device_, target, copies[picture]), D3D_OK);
    }
    Draw(2);  // drawn while both reads are under way
    EXPECT_EQ(Locked(copies[1], kW, kH), expected[1]) << "collected out of order";
    EXPECT_EQ(Locked(copies[0], kW, kH), expected[0]);
    // A surface is read into again and again, as the capture's ring of copies is.
    ASSERT_EQ(Async(device_, target, copies[0]), D3D_OK);
    EXPECT_EQ(Locked(copies[0], kW, kH), ReadNow(target, kW, kH));
    for (IDirect3DSurface9* copy : copies) copy->Release();
  }
  ASSERT_EQ(device_->SetRenderTarget(0, backBuffer), D3D_OK);
  backBuffer->Release();
  textureLevel->Release();
  texture->Release();
}

// Collected straight into memory (the capture's path): each read lands row by row at the
// given pitch, equal to the synchronous read of its picture, the bytes between rows are left
// alone, and a copy with no read under way is refused rather than handing on old bytes.
TEST_F(AsyncReadback, CollectingIntoMemoryGivesEachReadAtThePitchAsked) {
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  auto* readback = dynamic_cast<IQvAsyncReadback*>(device_);
  ASSERT_NE(readback, nullptr) << "the OpenGL device offers no asynchronous read-back";
  std::vector<std::vector<uint8_t>> expected;
  for (int picture = 0; picture < 2; ++picture) {
    Draw(picture);
    expected.push_back(ReadNow(backBuffer, kW, kH));
  }
  IDirect3DSurface9* copies[2] = {PlainSurface(device_, kW, kH), PlainSurface(device_, kW, kH)};
  for (int picture = 0; picture < 2; ++picture) {
    Draw(picture);
    ASSERT_EQ(Async(device_, backBuffer, copies[picture]), D3D_OK);
  }
  Draw(2);
  const size_t row = kW * 4, pitch = row + 12;
  for (int picture = 0; picture < 2; ++picture) {
    SCOPED_TRACE(picture);
    std::vector<uint8_t> memory(pitch * kH, 0xAB);
    ASSERT_EQ(readback->CollectRenderTargetData(copies[picture], memory.data(), static_cast<INT>(pitch)), D3D_OK);
    std::vector<uint8_t> rows;
    for (UINT y = 0; y < kH; ++y) {
      rows.insert(rows.end(), memory.begin() + y * pitch, memory.begin() + y * pitch + row);
      for (size_t gap = row; gap < pitch; ++gap) ASSERT_EQ(memory[y * pitch + gap], 0xAB) << "row " << y;
    }
    EXPECT_EQ(rows, expected[picture]);
    EXPECT_EQ(readback->CollectRenderTargetData(copies[picture], memory.data(), static_cast<INT>(pitch)),
              D3DERR_INVALIDCALL)
        << "collected twice";
  }
  ASSERT_EQ(Async(device_, backBuffer, copies[0]), D3D_OK);
  std::vector<uint8_t> narrow(row * kH);
  EXPECT_EQ(readback->CollectRenderTargetData(copies[0], narrow.data(), static_cast<INT>(row - 4)), D3DERR_INVALIDCALL)
      << "a pitch shorter than a row";
  for (IDirect3DSurface9* copy : copies) copy->Release();
  backBuffer->Release();
}

// A synchronous read into a surface whose asynchronous read is still under way wins; a
// surface released with its read under way leaves nothing behind (the fixture checks).
TEST_F(AsyncReadback, ASynchronousReadAfterwardsWinsAndPendingReadsCanBeDropped) {
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  IDirect3DSurface9* copy = PlainSurface(device_, kW, kH);
  Draw(0);
  ASSERT_EQ(Async(device_, backBuffer, copy), D3D_OK);
  Draw(1);
  const std::vector<uint8_t> now = ReadNow(backBuffer, kW, kH);
  ASSERT_EQ(device_->GetRenderTargetData(backBuffer, copy), D3D_OK);
  EXPECT_EQ(Locked(copy, kW, kH), now);

  IDirect3DSurface9* dropped = PlainSurface(device_, kW, kH);
  ASSERT_EQ(Async(device_, backBuffer, dropped), D3D_OK);
  dropped->Release();
  // Later reads of the device are not disturbed by the pack buffer the dropped read used.
  Draw(2);
  const std::vector<uint8_t> third = ReadNow(backBuffer, kW, kH);
  EXPECT_NE(third, now);
  copy->Release();
  backBuffer->Release();
}

TEST_F(AsyncReadback, MismatchedSurfacesAreRefused) {
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  IDirect3DSurface9* small = PlainSurface(device_, kW / 2, kH);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(kW, kH, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
  EXPECT_EQ(Async(device_, backBuffer, small), D3DERR_INVALIDCALL);
  EXPECT_EQ(Async(device_, backBuffer, level), D3DERR_INVALIDCALL) << "not a plain surface";
  EXPECT_EQ(Async(device_, level, small), D3DERR_INVALIDCALL) << "not a render target";
  EXPECT_EQ(Async(device_, backBuffer, nullptr), D3DERR_INVALIDCALL);
  level->Release();
  texture->Release();
  small->Release();
  backBuffer->Release();
}

}  // namespace

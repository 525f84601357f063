// A lost context (a browser takes a page's WebGL context away and gives it back): the device
// reports itself lost, then not reset, and its Reset makes every OpenGL object again, so the
// same drawing gives the same picture and no call reaches a name of the old context.
#include <cstring>

#include "platform/d3d9/gl/gl_device.h"
#include "platform/d3d9/gl/gl_dialect.h"
#include "test_scene.h"

namespace {

// A 2x2 picture with four colours, drawn over the left half through a vertex and an index
// buffer (a transformed draw, so a program with the projection set once), and a plain
// coloured rectangle on the right through the device's own vertex ring.
class ContextLossTest : public DeviceTest {
 protected:
  void Make() {
    ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture_->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const uint32_t texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    for (int y = 0; y < 2; ++y) std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, texels + 2 * y, 8);
    texture_->UnlockRect(0);
    const float w = kW / 2.0f, h = float(kH);
    const RhwTexVertex quad[4] = {
        {0, 0, 0.5f, 1, 0, 0}, {w, 0, 0.5f, 1, 1, 0}, {0, h, 0.5f, 1, 0, 1}, {w, h, 0.5f, 1, 1, 1}};
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof quad, 0, kRhwTexFvf, D3DPOOL_MANAGED, &vertices_, nullptr), D3D_OK);
    ASSERT_EQ(device_->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices_, nullptr), D3D_OK);
    void* bits = nullptr;
    vertices_->Lock(0, 0, &bits, 0);
    std::memcpy(bits, quad, sizeof quad);
    vertices_->Unlock();
    const uint16_t list[6] = {0, 1, 2, 2, 1, 3};
    indices_->Lock(0, 0, &bits, 0);
    std::memcpy(bits, list, sizeof list);
    indices_->Unlock();
    // Set once, as the demo sets its projection once at load.
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  }
  void Draw() {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    device_->SetTexture(0, texture_);
    device_->SetFVF(kRhwTexFvf);
    device_->SetStreamSource(0, vertices_, 0, sizeof(RhwTexVertex));
    device_->SetIndices(indices_);
    ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    device_->SetTexture(0, nullptr);
    DrawRect(device_, kW / 2.0f, 0, float(kW), float(kH), 0xFF336699u);
  }
  void TearDown() override {
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetIndices(nullptr);
    if (texture_) texture_->Release();
    if (vertices_) vertices_->Release();
    if (indices_) indices_->Release();
    DeviceTest::TearDown();
  }
  IDirect3DTexture9* texture_ = nullptr;
  IDirect3DVertexBuffer9* vertices_ = nullptr;
  IDirect3DIndexBuffer9* indices_ = nullptr;
};

TEST_F(ContextLossTest, ResetAfterTheContextReturnsDrawsTheSamePicture) {
  Make();
  Draw();
  const QvImage before = QvReadRenderTarget(device_);
  ASSERT_EQ(before.At(0, 0), 0xFFFF0000u) << "the scene itself is wrong";
  ASSERT_EQ(before.At(kW - 1, 0), 0xFF336699u);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);

  ASSERT_TRUE(QvGlLoseContextForTest(device_)) << "no second OpenGL context";
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
  D3DPRESENT_PARAMETERS params{};
  params.Windowed = TRUE;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D24S8;
  EXPECT_EQ(device_->Reset(&params), D3DERR_DEVICELOST) << "no reset while the context is away";

  QvGlRestoreContextForTest(device_);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  ASSERT_EQ(device_->Reset(&params), D3D_OK);
  EXPECT_EQ(params.BackBufferWidth, kW) << "the back buffer keeps its size";
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
  Draw();
  const QvImage after = QvReadRenderTarget(device_);
  if (QvGlEs()) {
    // ES keeps a copy of every texture and buffer (it cannot read them back): all of it returns.
    const QvCompareResult same = QvCompareImages(after, before, 0);
    EXPECT_TRUE(same.same) << same.message;
  } else {
    // A desktop context keeps no copies (it is never lost outside this test): the vertex ring
    // and the state are made again, and the right half is the same.
    for (int y = 0; y < int(kH); ++y)
      for (int x = int(kW) / 2; x < int(kW); ++x) ASSERT_EQ(after.At(x, y), before.At(x, y)) << x << "," << y;
  }
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

}  // namespace

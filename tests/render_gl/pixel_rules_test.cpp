// Where pre-transformed quads land on targets of several sizes (Direct3D's integer pixel
// centres and top-left rule), and two state hand-overs: a render-target switch brings the
// point size's viewport height along, and a read-back leaves the render target bound.
#include <string>

#include "test_scene.h"

namespace {

uint32_t LineColor(int i) { return 0xFF800000u | uint32_t(i & 0xFF) << 8 | uint32_t(i >> 8); }

struct TargetSize {
  UINT w, h;
};

// Every row, then every column, drawn as its own one-pixel quad with its own colour: a quad
// that reaches one line too far or too short shows as a wrong colour in its neighbour. Then
// the letterbox bars as the scenes place them (H/8 high, at 0 and at H - H/8 + 1): at 800x600
// rows 0..74 and 526..599 are bar, and row 525 shows the scene, as on the device the scenes
// were written for.
TEST(PixelRules, PretransformedQuadsCoverTheirLinesOnAnyTarget) {
  for (const TargetSize size : {TargetSize{7, 5}, TargetSize{16, 12}, TargetSize{800, 600}}) {
    const uint32_t errorsBefore = QvDeviceErrorsSeen();
    IDirect3DDevice9* d = QvMakeTestGlDevice(size.w, size.h);
    ASSERT_NE(d, nullptr) << "no OpenGL 3.3 context";
    const std::string at = std::to_string(size.w) + "x" + std::to_string(size.h);
    const float w = float(size.w), h = float(size.h);
    d->SetRenderState(D3DRS_ZENABLE, FALSE);

    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    for (UINT y = 0; y < size.h; ++y) DrawRect(d, 0, float(y), w, float(y + 1), LineColor(int(y)));
    QvImage image = QvReadRenderTarget(d);
    ASSERT_EQ(image.height, int(size.h)) << at;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; x += std::max(1, image.width / 7))
        ASSERT_EQ(image.At(x, y), LineColor(y)) << at << " row " << y << " column " << x;

    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    for (UINT x = 0; x < size.w; ++x) DrawRect(d, float(x), 0, float(x + 1), h, LineColor(int(x)));
    image = QvReadRenderTarget(d);
    for (int x = 0; x < image.width; ++x)
      for (int y = 0; y < image.height; y += std::max(1, image.height / 5))
        ASSERT_EQ(image.At(x, y), LineColor(x)) << at << " column " << x << " row " << y;

    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0);
    const int bar = int(size.h) / 8;
    DrawRect(d, 0, 0, w, float(bar), 0xFF000000);
    DrawRect(d, 0, h - float(bar) + 1, w, h + 1, 0xFF000000);
    image = QvReadRenderTarget(d);
    for (int y = 0; y < image.height; ++y) {
      const bool inBar = y < bar || y > int(size.h) - bar;
      ASSERT_EQ(image.At(int(size.w) / 2, y), inBar ? 0xFF000000u : 0xFF808080u) << at << " row " << y;
    }
    EXPECT_EQ(d->Release(), 0u);
    EXPECT_EQ(QvDeviceErrorsSeen(), errorsBefore) << at;
  }
}

struct PointVertex {
  float x, y, z;
  DWORD color;
};

// Point sizes scale with the viewport height. The same program draws a point on the 48-high
// back buffer, then on a 32-high render target: there it is 32 x 0.25 / 0.5 = 16 pixels wide.
TEST_F(DeviceTest, ARenderTargetSwitchBringsItsHeightToPointSizes) {
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  device_->SetRenderState(D3DRS_ZENABLE, FALSE);
  device_->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
  device_->SetRenderState(D3DRS_POINTSIZE, Bits(0.25f));
  device_->SetRenderState(D3DRS_POINTSCALE_A, Bits(0.0f));
  device_->SetRenderState(D3DRS_POINTSCALE_B, Bits(0.0f));
  device_->SetRenderState(D3DRS_POINTSCALE_C, Bits(1.0f));
  device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  const PointVertex point{0, 0, 0.5f, 0xFFFFFFFF};
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
  IDirect3DSurface9* backBuffer = nullptr;
  device_->GetRenderTarget(0, &backBuffer);
  auto widthOfMiddleRow = [](const QvImage& image) {
    int lit = 0;
    for (int x = 0; x < image.width; ++x) lit += (image.At(x, image.height / 2) & 0xFFFFFF) != 0;
    return lit;
  };
  EXPECT_EQ(widthOfMiddleRow(QvReadRenderTarget(device_)), 24);  // 48 x 0.25 / 0.5

  IDirect3DTexture9* target = nullptr;
  ASSERT_EQ(device_->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
            D3D_OK);
  IDirect3DSurface9* surface = nullptr;
  target->GetSurfaceLevel(0, &surface);
  ASSERT_EQ(device_->SetRenderTarget(0, surface), D3D_OK);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
  EXPECT_EQ(widthOfMiddleRow(QvReadRenderTarget(device_)), 16);
  device_->SetRenderTarget(0, backBuffer);
  surface->Release();
  target->Release();
  backBuffer->Release();
}

// Reading back a render target that is not the current one leaves the current one bound:
// what is drawn next lands on the back buffer, not on the surface that was read.
TEST_F(DeviceTest, AReadBackLeavesTheRenderTargetBound) {
  IDirect3DTexture9* target = nullptr;
  ASSERT_EQ(device_->CreateTexture(kW, kH, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
            D3D_OK);
  IDirect3DSurface9* surface = nullptr;
  target->GetSurfaceLevel(0, &surface);
  IDirect3DSurface9* backBuffer = nullptr;
  device_->GetRenderTarget(0, &backBuffer);
  device_->SetRenderTarget(0, surface);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  device_->SetRenderTarget(0, backBuffer);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);

  const QvImage read = QvReadSurface(device_, surface);
  ASSERT_EQ(read.width, int(kW));
  EXPECT_EQ(read.At(1, 1), 0xFF0000FFu);
  DrawRect(device_, 0, 0, float(kW), float(kH), 0xFF00FF00);
  EXPECT_EQ(QvReadRenderTarget(device_).At(kW / 2, kH / 2), 0xFF00FF00u);
  EXPECT_EQ(QvReadSurface(device_, surface).At(kW / 2, kH / 2), 0xFF0000FFu);
  surface->Release();
  target->Release();
  backBuffer->Release();
}

}  // namespace

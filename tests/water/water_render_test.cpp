// The water drawn headless through its effect: every pixel shows the bed picture at the
// refracted coordinates, mixed with the reflected sky by the vertex alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "particles/gl_d3d.h"
#include "reference_raster.h"
#include "water/water_assets.h"
#include "water/water_effect.h"

namespace {

// The three channels differ (51, 102, 230), so a swap of any two would change the expected
// picture. MakeBed's constant blue of 128 differs from the sky's 230 too.
constexpr uint32_t kSky = 0xFF3366E6;
// At 256 every column and row number fits one 8-bit channel exactly; a larger bed would repeat
// colours, and a sample would no longer tell its place.
constexpr int kBed = 256;

// Bed texels: red counts the columns, green the rows, so a sample tells where it was taken.
IDirect3DTexture9* MakeBed(IDirect3DDevice9* device) {
  // The caller owns the one reference returned here and must release it; a failed creation gives
  // null.
  IDirect3DTexture9* t = nullptr;
  if (FAILED(device->CreateTexture(kBed, kBed, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr))) return nullptr;
  D3DLOCKED_RECT locked{};
  t->LockRect(0, &locked, nullptr, 0);
  for (int y = 0; y < kBed; ++y) {
    // Pitch counts bytes and may exceed four times the width, so the row address is worked out in
    // bytes before the cast.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
    for (int x = 0; x < kBed; ++x) row[x] = D3DCOLOR_ARGB(255, x, y, 128);
  }
  t->UnlockRect(0);
  return t;
}

// Bilinear filtering with clamped addressing of the bed's red (u) or green (v) ramp.
double BedRamp(double t) {
  // Texel centres lie at (i + 0.5) / 256, hence the half texel taken off. For t = 0.5, x is 127.5,
  // the neighbours are 127 and 128, and the result is 127.5 / 255 = 0.5.
  const double x = t * kBed - 0.5, x0 = std::floor(x), f = x - x0;
  // The neighbours are clamped only after the fraction is taken: at t = 0 they are -1 and 0, both
  // become 0, and the edge texel is returned unblended.
  const double a = std::clamp(x0, 0.0, kBed - 1.0), b = std::clamp(x0 + 1, 0.0, kBed - 1.0);
  return (a + (b - a) * f) / 255.0;
}

TEST(WaterRender, BedAndSkyMixedByTheVertexAlpha) {
  auto d3d = MakeGlD3D();
  ASSERT_NE(d3d, nullptr) << "no OpenGL device";
  IDirect3DDevice9* device = d3d->D3DDevice;
  IDirect3DTexture9* bed = MakeBed(device);
  ASSERT_NE(bed, nullptr);
  // With one colour on all six faces, the expected sky does not depend on the reflected direction,
  // which the reference therefore need not compute.
  const uint32_t sky[6] = {kSky, kSky, kSky, kSky, kSky, kSky};
  const std::vector<uint8_t> cube = CubePicture(sky);
  const std::string source = WaterSource();
  auto water = std::make_unique<TWaterEffect>(d3d.get(), bed, cube.data(), int32_t(cube.size()), source.data(),
                                              int32_t(source.size()), 80.0f);
  ASSERT_NE(water->Effect, nullptr) << water->EffectErrorText;
  ASSERT_EQ(water->TechniqueIndex, 0) << "the reflecting technique runs on this device";
  water->Position = D3DXVECTOR3(0, -1, 0);

  // A drop, then a dozen steps of 20 ms.
  water->Water->Disturb(95, 95);
  // Both ends are included, so thirteen calls span twelve intervals of 20.
  for (uint32_t t = 100; t <= 340; t += 20) {
    d3d->DemoTime = t;
    water->Update(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
  }

  D3DXMATRIX view, projection;
  const D3DXVECTOR3 eye(0, 45, -60), at(0, -1, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  projection = QvRefPerspectiveFovLH(M_PI / 4, double(kViewW) / kViewH, 1.0, 300.0);
  device->SetTransform(D3DTS_VIEW, &view);
  device->SetTransform(D3DTS_PROJECTION, &projection);
  ASSERT_EQ(water->SetWorldTransform(), D3D_OK);
  ASSERT_EQ(water->Render(), S_OK);
  const QvImage rendered = ReadViewport(device);

  // The reference: the strip's triangles, in order, from the vertices the water wrote.
  std::vector<TWaterVertex> vertices(WATER_VERTEX_COUNT);
  void* data = nullptr;
  ASSERT_EQ(water->Water->SurfaceBuffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
  std::copy_n(static_cast<const TWaterVertex*>(data), vertices.size(), vertices.begin());
  water->Water->SurfaceBuffer->Unlock();
  std::vector<uint16_t> strip(WATER_INDEX_COUNT);
  FillSpiralStrip(strip.data());

  // Direct3D multiplies row vectors, so the world matrix comes first. Its offset of -1 must match
  // the Position given to the water above.
  const D3DMATRIX wvp = QvRefMultiply(QvRefMultiply(QvRefTranslation(0, -1, 0), view), projection);
  const double skyR = ((kSky >> 16) & 0xFF) / 255.0, skyG = ((kSky >> 8) & 0xFF) / 255.0, skyB = (kSky & 0xFF) / 255.0;
  QvImage expected(kViewW, kViewH, 0xFF000000);
  // The attributes are u, v and the sky's share. With u = 0.5 and a share of 0.5, red is 0.5 * 0.5
  // + 0.2 * 0.5 = 0.35.
  auto shade = [&](int, int, const double* a) {
    const double mix = a[2];
    return QvRefColor(BedRamp(a[0]) * (1 - mix) + skyR * mix, BedRamp(a[1]) * (1 - mix) + skyG * mix,
                      128 / 255.0 * (1 - mix) + skyB * mix);
  };
  // Each index starts a triangle with the two after it, so the last two start none.
  for (int i = 0; i + 2 < WATER_INDEX_COUNT; ++i) {
    QvRefVertex corner[3];
    for (int k = 0; k < 3; ++k) {
      const TWaterVertex& v = vertices[strip[i + k]];
      corner[k] = QvRefProject(wvp, v.Position.x, v.Position.y, v.Position.z, kViewW, kViewH);
      corner[k].attr[0] = v.Tu;
      corner[k].attr[1] = v.Tv;
      corner[k].attr[2] = (v.Diffuse >> 24) / 255.0;
    }
    QvRefTriangle(expected, corner[0], corner[1], corner[2], shade);
  }

  int grazing = 0;
  // This guards the test itself: with low alpha everywhere, a wrong sky would hardly show in the
  // comparison.
  for (const TWaterVertex& v : vertices) grazing += (v.Diffuse >> 24) > 128;
  EXPECT_GT(grazing, 100) << "part of the surface reflects mostly sky";
  const QvCompareResult r = CheckReference("water", "water_surface", rendered, expected, 3);
  EXPECT_TRUE(r.same) << r.message;

  water.reset();
  bed->Release();
}

}  // namespace

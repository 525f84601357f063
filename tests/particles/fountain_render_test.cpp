// The fountain drawn headless: every streak point becomes an additive square sprite whose
// size falls with its distance from the eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/random.h"
#include "particles/gl_d3d.h"
#include "particles/zel_particle.h"
#include "reference_raster.h"

namespace {

TEST(FountainRender, StreaksAreAdditiveSpritesAtTheOffset) {
  // The seed and the shared clock are both fixed, so each run launches the same particles and
  // gives the same picture.
  RandomSeed(2024);
  ParticleClock = 0.0f;
  auto d3d = MakeGlD3D();
  ASSERT_NE(d3d, nullptr) << "no OpenGL device";
  IDirect3DDevice9* device = d3d->D3DDevice;

  // Moves the world down 3 and forward 7, which puts the eye at (0, 3, -7) looking along +z.
  const D3DMATRIX view = QvRefMultiply(QvRefTranslation(0, -3, 0), QvRefTranslation(0, 0, 7));
  const D3DMATRIX projection = QvRefPerspectiveFovLH(M_PI / 3, double(kViewW) / kViewH, 0.5, 100.0);
  device->SetTransform(D3DTS_VIEW, &view);
  device->SetTransform(D3DTS_PROJECTION, &projection);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);

  // A single white texel leaves the vertex colour unchanged when multiplied in, so each sprite is
  // a flat square that the reference can work out.
  IDirect3DTexture9* white = nullptr;
  ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &white, nullptr), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(white->LockRect(0, &locked, nullptr, 0), D3D_OK);
  *static_cast<uint32_t*>(locked.pBits) = 0xFFFFFFFF;
  white->UnlockRect(0);

  {
    // The enclosing block destroys the system before the texture it points to is released.
    TzelParticle fountain(d3d.get(), 128, 512, 40);
    fountain.Texture = white;
    fountain.RandomMirror = true;
    fountain.Offset = D3DXVECTOR3(0, 2, 0);
    fountain.PointSize = 0.4f;
    const D3DXCOLOR emit(0.5f, 0.3f, 0.1f, 1.0f), fade(0.1f, 0.1f, 0.4f, 1.0f);
    for (int frame = 0; frame < 30; ++frame) fountain.Update(3, emit, 0.03f, fade, 9.0f, D3DXVECTOR3(0, 0, 0));
    ASSERT_GT(fountain.Count, 10u);
    fountain.Draw();

    // The reference: sprites from the points the system wrote, summed and clamped.
    std::vector<TParticleVertex> points(fountain.Discard);
    // Reads the points back from the buffer's start. That matches this frame only because the
    // frame did not wrap, which is asserted below.
    void* data = nullptr;
    ASSERT_EQ(fountain.VertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    std::copy_n(static_cast<const TParticleVertex*>(data), points.size(), points.begin());
    fountain.VertexBuffer->Unlock();
    uint32_t written = 0;
    // Recounts the points from the live list: each particle writes 2 to 8 of them, depending on
    // its squared speed.
    for (const TParticle* p = fountain.Live; p; p = p->Next)
      written += StreakSteps(p->Vel.x * p->Vel.x + p->Vel.y * p->Vel.y + p->Vel.z * p->Vel.z);
    ASSERT_GT(written, fountain.Flush) << "the frame spans two chunks";
    ASSERT_LE(written, fountain.Discard) << "and fits the buffer from its start";

    const D3DMATRIX world = QvRefTranslation(0, 2, 0);
    const D3DMATRIX worldView = QvRefMultiply(world, view);
    const D3DMATRIX wvp = QvRefMultiply(worldView, projection);
    // Additive blending clamps at 1 after each sprite. As no sprite takes light away, summing
    // everything and clamping once gives the same result.
    std::vector<double> sum(size_t(kViewW) * kViewH * 3, 0.0);
    std::vector<bool> skip(size_t(kViewW) * kViewH, false);
    for (uint32_t i = 0; i < written; ++i) {
      const TParticleVertex& v = points[i];
      const QvRefVertex c = QvRefProject(wvp, v.x, v.y, v.z, kViewW, kViewH);
      // The sprite size depends on the distance from the eye, so the point is also needed in eye
      // space, before projection.
      const double ex = v.x * worldView._11 + v.y * worldView._21 + v.z * worldView._31 + worldView._41;
      const double ey = v.x * worldView._12 + v.y * worldView._22 + v.z * worldView._32 + worldView._42;
      const double ez = v.x * worldView._13 + v.y * worldView._23 + v.z * worldView._33 + worldView._43;
      // Viewport height times PointSize over distance, capped at 64 pixels, then halved: at
      // distance 8 that is 120 * 0.4 / 8 = 6 pixels, a half width of 3.
      const double half = std::min(kViewH * 0.4 / std::sqrt(ex * ex + ey * ey + ez * ez), 64.0) / 2;
      for (int y = 0; y < kViewH; ++y) {
        for (int x = 0; x < kViewW; ++x) {
          const double dx = std::fabs(x - c.x), dy = std::fabs(y - c.y);
          if (dx > half + 0.6 || dy > half + 0.6) continue;
          const size_t at = size_t(y) * kViewW + x;
          // Rounding decides whether a pixel on the sprite's edge is covered, so the band is left
          // out of the comparison. With a half width of 3, pixels nearer than 2.4 count, those up
          // to 3.6 are skipped and the rest are untouched.
          if (dx > half - 0.6 || dy > half - 0.6) {
            skip[at] = true;
            continue;
          }
          sum[at * 3 + 0] += ((v.Color >> 16) & 0xFF) / 255.0;
          sum[at * 3 + 1] += ((v.Color >> 8) & 0xFF) / 255.0;
          sum[at * 3 + 2] += (v.Color & 0xFF) / 255.0;
        }
      }
    }
    QvImage expected(kViewW, kViewH, 0xFF000000);
    int lit = 0;
    for (int y = 0; y < kViewH; ++y) {
      for (int x = 0; x < kViewW; ++x) {
        const size_t at = size_t(y) * kViewW + x;
        if (skip[at]) {
          expected.Skip(x, y);
          continue;
        }
        expected.Set(x, y, QvRefColor(std::min(sum[at * 3], 1.0), std::min(sum[at * 3 + 1], 1.0),
                                      std::min(sum[at * 3 + 2], 1.0)));
        lit += sum[at * 3] > 0;
      }
    }
    // Keeps an empty picture from passing by matching an equally empty reference.
    EXPECT_GT(lit, 200) << "the fountain covers part of the picture";
    // The stored picture must equal the derived one exactly; only the rendered picture gets the
    // tolerance of 3.
    const QvCompareResult r = CheckReference("particles", "fountain", ReadViewport(device), expected, 3);
    EXPECT_TRUE(r.same) << r.message;
  }
  white->Release();
}

}  // namespace

// The wrapped bar of the opening scene, drawn headless through the OpenGL device: six
// textured grid panels in an object set, lit by the scene's directional light, seen from
// the scene's first camera. The expected picture is worked out on the processor from the
// panel table, the fixed-function lighting equation and the 2 x 2 panel textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel_d3d.h"
#include "gl_test_device.h"
#include "image_compare.h"
#include "models/dro_object_set.h"
#include "platform/d3d9/device.h"
#include "reference_raster.h"

namespace {

// Draws six panels as one object set on the OpenGL test device and compares the picture with one
// rasterised on the processor. Both sides read kPanels, kTexels and LightDirection, but
// ExpectedBar works out its own matrices, lighting and culling, so a fault in the drawing path
// does not reach the expected picture. The reference PNG stands between the two: the computed
// picture must match it, and then the rendered one.
constexpr int kW = 640, kH = 480;
constexpr float kPi = 3.1415927f;
constexpr float Degrees(float d) { return d * kPi / 180.0f; }

// Texels top-left, top-right, bottom-left, bottom-right of each 2 x 2 panel texture.
using Quadrants = std::array<uint32_t, 4>;
// Values are 0xAARRGGBB: 0xFFE03020 is opaque with red 224, green 48 and blue 32.
const Quadrants kFrontTexels = {0xFFE03020, 0xFF20C040, 0xFF3050F0, 0xFFF0E060};
const Quadrants kBackTexels = {0xFF808080, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
const Quadrants kSideTexels = {0xFFFF8000, 0xFF0080FF, 0xFF80FF00, 0xFF8000FF};
const Quadrants kTopTexels = {0xFFC0C0C0, 0xFF408040, 0xFF804040, 0xFF404080};
// Panel::texture indexes this table and textures_ alike, so both must keep this order.
const Quadrants* const kTexels[] = {&kFrontTexels, &kBackTexels, &kSideTexels, &kTopTexels};

struct Panel {
  float width, height;
  int texture;  // index into kTexels
  D3DXVECTOR3 localPosition;
  float pitch, yaw;  // degrees
};

// Width 10, length 18, thickness 1.125.
const Panel kPanels[] = {
    {10, 18, 0, {0, 0, -0.5625f}, 0, 0},  {10, 18, 1, {0, 0, 0.5625f}, 0, 180},
    {1.125f, 18, 2, {-5, 0, 0}, 0, 90},    {1.125f, 18, 2, {5, 0, 0}, 0, 270},
    {10, 1.125f, 3, {0, 9, 0}, 90, 0},     {10, 1.125f, 3, {0, -9, 0}, 270, 0},
};

// Scales (cos 30, -0.7, sin 30) to length 1. The cosine and sine squares add up to 1, so the
// length is the root of 1.49, about 1.22, and the result about (0.709, -0.573, 0.410).
D3DXVECTOR3 LightDirection() {
  const double d[3] = {std::cos(double(Degrees(30))), -0.7, std::sin(double(Degrees(30)))};
  const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  return D3DXVECTOR3(float(d[0] / len), float(d[1] / len), float(d[2] / len));
}

// Left-handed look-at, rows: x axis, y axis, z axis as columns, then the eye moved to the origin.
D3DMATRIX LookAt(const double eye[3], const double at[3]) {
  double z[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
  const double zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
  for (double& c : z) c /= zl;
  // This vector has length zero when the view runs straight up or down, so the eye must not lie
  // directly above or below the target.
  double x[3] = {z[2], 0, -z[0]};  // up (0, 1, 0) x z
  const double xl = std::sqrt(x[0] * x[0] + x[2] * x[2]);
  for (double& c : x) c /= xl;
  const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
  auto dot = [&](const double* a) { return a[0] * eye[0] + a[1] * eye[1] + a[2] * eye[2]; };
  D3DMATRIX m{};
  for (int i = 0; i < 3; ++i) {
    m.m[i][0] = float(x[i]);
    m.m[i][1] = float(y[i]);
    m.m[i][2] = float(z[i]);
  }
  // The eye's coordinate along each axis, negated, so that the eye itself lands on the origin.
  m._41 = float(-dot(x));
  m._42 = float(-dot(y));
  m._43 = float(-dot(z));
  m._44 = 1;
  return m;
}

// Holds the device wrapper, the set and the textures of one drawing. The wrapper draws on gl_ only
// between SetUp and TearDown; nullDevice_ remembers the device it made itself.
class BarRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device wrapper is made on the null backend, then handed the OpenGL test device.
    QvSetBackend(QvBackend::Null);
    static char windowStandIn;
    d3d_ = std::make_unique<TzelD3D>(
        reinterpret_cast<HWND>(&windowStandIn),
        TzelD3DOptions{.Width = kW, .Height = kH, .RefreshRate = 60, .HardwareVertexProcessing = false,
                       .RequireVertexShader20 = false});
    ASSERT_NE(d3d_->D3DDevice, nullptr);
    nullDevice_ = d3d_->D3DDevice;
    gl_ = QvMakeTestGlDevice(kW, kH);
    ASSERT_NE(gl_, nullptr) << "no OpenGL 3.3 context";
    d3d_->D3DDevice = gl_;
  }
  // Releases the set, the textures and the stage 0 binding before the device, because a reference
  // still held would keep the last Release from returning 0. The null checks matter when an
  // assertion stopped SetUp halfway.
  void TearDown() override {
    if (set_) set_->FreeAll();
    set_.reset();
    for (IDirect3DTexture9* t : textures_) t->Release();
    if (gl_) gl_->SetTexture(0, nullptr);
    // The wrapper gets its own device back before it is destroyed, which leaves gl_ to be released
    // here.
    if (d3d_) d3d_->D3DDevice = nullDevice_;
    d3d_.reset();
    if (gl_) {
      EXPECT_EQ(gl_->Release(), 0u) << "a resource or reference leaked";
    }
  }

  // The caller owns the returned texture; the test keeps it in textures_ for TearDown to release.
  IDirect3DTexture9* MakeTexture(const Quadrants& texels) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(gl_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int i = 0; i < 4; ++i) {
      // Rows are Pitch bytes apart, which may be more than the 8 bytes of two texels. Entries 0
      // and 1 go into the first row, 2 and 3 into the second.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + (i / 2) * locked.Pitch);
      row[i % 2] = texels[i];
    }
    texture->UnlockRect(0);
    return texture;
  }

  std::unique_ptr<TzelD3D> d3d_;
  std::unique_ptr<TdroObjectSet> set_;
  std::vector<IDirect3DTexture9*> textures_;
  IDirect3DDevice9* nullDevice_ = nullptr;
  IDirect3DDevice9* gl_ = nullptr;
};

// The reference: each panel's two triangles, culled when counter-clockwise on screen,
// shaded texel x (ambient + diffuse light). Pixels near a texel border are not compared.
QvImage ExpectedBar() {
  // The same opaque black the test clears to, so pixels outside the bar agree.
  QvImage expected(kW, kH, 0xFF000000);
  const double eye[3] = {1.5, 0, -60}, origin[3] = {0, 0, 0};
  const D3DMATRIX view = QvRefMultiply(QvRefRotationX(Degrees(350)), LookAt(eye, origin));
  const D3DMATRIX projection = QvRefPerspectiveFovLH(0.7853982, double(kW) / kH, 0.1, 1000.0);
  // Points are row vectors, with the translation in the fourth row, so factors apply from left to
  // right: pitch, yaw, then one unit down. This must match the Rotation and Position given to the
  // set.
  const D3DMATRIX set = QvRefMultiply(QvRefMultiply(QvRefRotationX(Degrees(90)), QvRefRotationY(Degrees(90))),
                                      QvRefTranslation(0, -1, 0));
  const D3DXVECTOR3 light = LightDirection();
  for (const Panel& p : kPanels) {
    const D3DMATRIX turn = QvRefMultiply(QvRefRotationX(Degrees(p.pitch)), QvRefRotationY(Degrees(p.yaw)));
    const D3DMATRIX world = QvRefMultiply(
        QvRefMultiply(turn, QvRefTranslation(p.localPosition.x, p.localPosition.y, p.localPosition.z)), set);
    const D3DMATRIX wvp = QvRefMultiply(QvRefMultiply(world, view), projection);
    // The panel faces -z; its normal in world space decides the light.
    const double n[3] = {-world._31, -world._32, -world._33};
    // The direction points away from the light, so a panel facing the light has a negative dot
    // product; the sign is flipped, and panels turned away get 0.
    const double ndotl = std::max(0.0, -(n[0] * light.x + n[1] * light.y + n[2] * light.z));
    // The two ones are the white scene ambient and the light's white ambient. A panel turned away
    // from the light gets 0.1, so a channel of 224 shows as about 22.
    const double lit = std::min(1.0, 0.05 * (1.0 + 1.0) + ndotl);
    const double hw = p.width / 2.0, hh = p.height / 2.0;
    // Each row is x, y, u, v; v grows downwards, so the top corners have v = 0.
    const double corner[4][4] = {{-hw, hh, 0, 0}, {hw, hh, 1, 0}, {-hw, -hh, 0, 1}, {hw, -hh, 1, 1}};
    QvRefVertex v[4];
    for (int i = 0; i < 4; ++i) {
      v[i] = QvRefProject(wvp, corner[i][0], corner[i][1], 0, kW, kH);
      v[i].attr[0] = corner[i][2];
      v[i].attr[1] = corner[i][3];
    }
    const Quadrants& texels = *kTexels[p.texture];
    auto shade = [&texels, lit](int, int, const double* a) -> uint32_t {
      // Between 0.47 and 0.53 a small rounding difference could pick the neighbouring texel.
      if (std::fabs(a[0] - 0.5) < 0.03 || std::fabs(a[1] - 0.5) < 0.03) return 0;  // not compared
      // For example, u = 0.75 and v = 0.25 give index 1, the top-right texel.
      const uint32_t t = texels[(a[1] < 0.5 ? 0 : 2) + (a[0] < 0.5 ? 0 : 1)];
      return QvRefColor(((t >> 16) & 0xFF) / 255.0 * lit, ((t >> 8) & 0xFF) / 255.0 * lit, (t & 0xFF) / 255.0 * lit);
    };
    // Twice the signed area. Screen y grows downwards, so clockwise is positive: (0,0), (1,0),
    // (0,1) gives 1.
    auto area = [](const QvRefVertex& a, const QvRefVertex& b, const QvRefVertex& c) {
      return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    };
    const int triangles[2][3] = {{0, 1, 2}, {2, 1, 3}};
    for (const auto& t : triangles) {
      // The panels close a convex box, so those left after culling do not cover one another and
      // their order does not matter. Panels seen edge-on have no area and are skipped too.
      if (area(v[t[0]], v[t[1]], v[t[2]]) <= 0) continue;  // counter-clockwise on screen: culled
      QvRefTriangle(expected, v[t[0]], v[t[1]], v[t[2]], shade);
    }
  }
  return expected;
}

}  // namespace

TEST_F(BarRenderTest, OpeningSceneBarTexturedAndLit) {
  IDirect3DDevice9* d = gl_;
  // The opening scene's light and texture stages.
  d->SetRenderState(D3DRS_LIGHTING, TRUE);
  d->SetRenderState(D3DRS_AMBIENT, 0x00FFFFFF);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 0};
  light.Ambient = {1, 1, 1, 0};
  light.Range = 100.0f;
  light.Direction = LightDirection();
  d->SetLight(0, &light);
  d->LightEnable(0, TRUE);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  // Point sampling keeps each texel one flat colour, as shade assumes; linear filtering would
  // blend them across the panel.
  d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);

  // Its camera in the first frame: eye (1.5, 0, -60) looking at the origin, pitched 350 degrees.
  d3d_->SetProjection(d3d_->AspectRatio, 0.1f, 1000.0f, 0.7853982f);
  d3d_->ResetCamera(0, 0, -45);
  // Eye and pitch must stay equal to those in ExpectedBar, and they are set before UpdateView so
  // that the view is worked out from them.
  d3d_->CameraX = 1.5f * std::cos(0.0f);
  d3d_->CameraY = 3.0f * std::sin(0.0f);
  d3d_->CameraPitch = Degrees(350.0f);
  d3d_->CameraYaw = Degrees(0.0f);
  d3d_->CameraZ = 0.0f / 1000.0f - 60.0f;
  d3d_->UpdateView();

  for (const Quadrants* texels : kTexels) textures_.push_back(MakeTexture(*texels));
  set_ = std::make_unique<TdroObjectSet>();
  TdroObjectSet* set = set_.get();
  for (const Panel& p : kPanels) {
    auto* panel = new TdroObject(d3d_.get());
    panel->Dimensions[0] = p.width;
    panel->Dimensions[1] = p.height;
    panel->Dimensions[2] = panel->Dimensions[3] = 1;
    panel->StretchTexture = true;
    panel->BuildGrid();
    // The counterpart of the area test in ExpectedBar.
    panel->CullMode = D3DCULL_CCW;
    panel->Textured = true;
    panel->Texture = textures_[p.texture];
    panel->LocalPosition = p.localPosition;
    panel->Rotation = D3DXVECTOR3(Degrees(p.pitch), Degrees(p.yaw), 0);
    set->Add(panel);
  }
  set->Rotation = D3DXVECTOR3(Degrees(90), Degrees(90), 0);
  set->Position.y = -1.0f;

  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  d->BeginScene();
  set->DrawAll(false);
  d->EndScene();
  const QvImage rendered = QvReadRenderTarget(d);

  const QvImage expected = ExpectedBar();
  const std::string referencePath = std::string(QV_MODELS_TEST_DIR) + "/reference/opening_bar.png";
  const char* update = std::getenv("QV_UPDATE_REFERENCE");
  // The file is rewritten from the computed picture, never from the rendered one, so an update
  // cannot hide a drawing error.
  if (update && std::string(update) == "1") QvWritePng(referencePath, expected);
  QvImage reference;
  ASSERT_TRUE(QvReadPng(referencePath, &reference)) << referencePath;
  // Checked apart from the rendering, so an outdated file, for instance after a change to kPanels,
  // is reported as such.
  const QvCompareResult derivation = QvCompareImages(expected, reference, 0);
  EXPECT_TRUE(derivation.same) << "reference file differs from its derivation: " << derivation.message;
  const QvCompareResult result = QvCompareImages(rendered, reference);
  if (!result.same) {
    std::filesystem::create_directories("models_out");
    QvWritePng("models_out/opening_bar.rendered.png", rendered);
  }
  EXPECT_TRUE(result.same) << result.message;

  // The bar fills a good part of the picture, so the comparison has something to compare.
  int lit = 0;
  // The mask drops alpha, which is set in the background too. More than 640 * 480 / 100 = 3072
  // pixels must be other than black.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) lit += (rendered.At(x, y) & 0xFFFFFF) != 0;
  EXPECT_GT(lit, kW * kH / 100);
}

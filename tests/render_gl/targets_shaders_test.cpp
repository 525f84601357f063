// Render targets (render to a texture and draw it back) and the layer's own shaders.
#include <cmath>
#include <vector>

#include "platform/d3d9/shader_blob.h"
#include "test_scene.h"

namespace {

using TargetsShadersTest = DeviceTest;

uint32_t Band(int texel) { return (texel / 4) % 2 ? 0xFFF0A020 : 0xFF1060C0; }

// Render into a texture, switch back, and draw the texture as a screen quad with integer
// corners and linear filtering: pixel i samples u = i / 32, the border between texels i - 1
// and i, so each pixel is the mean of those two texels (wrapping at the left edge).
TEST_F(TargetsShadersTest, RenderToTextureAndBack) {
  IDirect3DTexture9* target = nullptr;
  ASSERT_EQ(device_->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target,
                                   nullptr),
            D3D_OK);
  IDirect3DSurface9* saved = nullptr;
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(device_->GetRenderTarget(0, &saved), D3D_OK);
  ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
  ASSERT_EQ(device_->SetRenderTarget(0, surface), D3D_OK);
  D3DVIEWPORT9 viewport{};
  device_->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 32u);  // a new target resets the viewport to its size
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, Band(0), 1.0f, 0);
  for (int x = 4; x < 32; x += 8) DrawRect(device_, float(x), 0, float(x + 4), 32, Band(4));
  ASSERT_EQ(device_->SetRenderTarget(0, saved), D3D_OK);
  surface->Release();
  saved->Release();

  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  device_->SetTexture(0, target);
  device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device_->SetFVF(kRhwTexFvf);
  const RhwTexVertex quad[4] = {{16, 8, 0, 1, 0, 0}, {48, 8, 0, 1, 1, 0}, {16, 40, 0, 1, 0, 1}, {48, 40, 0, 1, 1, 1}};
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(RhwTexVertex)), D3D_OK);
  device_->SetTexture(0, nullptr);
  target->Release();

  QvImage expected(kW, kH, 0xFF000000);
  for (int y = 8; y < 40; ++y) {
    for (int x = 16; x < 48; ++x) {
      const int i = x - 16;
      const uint32_t a = Band((i + 31) % 32), b = Band(i);
      auto mix = [&](int shift) { return (((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2.0 / 255.0; };
      expected.Set(x, y, QvRefColor(mix(16), mix(8), mix(0)));
    }
  }
  ExpectReference("render_to_texture", expected);
}

IDirect3DPixelShader9* MakePixelShader(IDirect3DDevice9* d, const char* glsl) {
  const std::vector<DWORD> blob = QvPackShader(QvShaderStage::Pixel, glsl);
  IDirect3DPixelShader9* shader = nullptr;
  EXPECT_EQ(d->CreatePixelShader(blob.data(), &shader), D3D_OK);
  return shader;
}

// A pixel shader on a pre-transformed quad replaces the texture stages: (1 - texel) x c0.
TEST_F(TargetsShadersTest, PixelShaderOnAPretransformedQuad) {
  const uint32_t texels[4] = {0xFFFF8040, 0xFF40FF80, 0xFF8040FF, 0xFF000000};
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = texels[y * 2 + x];
  texture->UnlockRect(0);

  IDirect3DPixelShader9* shader = MakePixelShader(
      device_, "void main() { vec4 t = texture(qv_Sampler0, qv_TexCoord0.xy); qv_FragColor = vec4(1.0 - t.rgb, 1.0) * qv_PC[0]; }");
  ASSERT_NE(shader, nullptr);
  const float c0[4] = {1.0f, 0.5f, 1.0f, 1.0f};
  device_->SetPixelShaderConstantF(0, c0, 1);
  device_->SetPixelShader(shader);
  device_->SetTexture(0, texture);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  device_->SetFVF(kRhwTexFvf);
  const RhwTexVertex quad[4] = {{8, 4, 0, 1, 0, 0}, {40, 4, 0, 1, 1, 0}, {8, 36, 0, 1, 0, 1}, {40, 36, 0, 1, 1, 1}};
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(RhwTexVertex)), D3D_OK);
  device_->SetPixelShader(nullptr);
  // With the shader gone the stages draw again; with no texture, stage 0 gives the diffuse.
  device_->SetTexture(0, nullptr);
  DrawRect(device_, 48, 4, 56, 12, 0xFF00FF00);
  shader->Release();
  texture->Release();

  QvImage expected(kW, kH, 0xFF000000);
  for (int y = 4; y < 36; ++y) {
    for (int x = 8; x < 40; ++x) {
      const double u = (x - 8) / 32.0 * 2, v = (y - 4) / 32.0 * 2;
      if (std::fabs(u - 1) < 0.02 || std::fabs(v - 1) < 0.02) {
        expected.Skip(x, y);
        continue;
      }
      const uint32_t t = texels[int(v) * 2 + int(u)];
      expected.Set(x, y, QvRefColor(1 - ((t >> 16) & 0xFF) / 255.0, 0.5 * (1 - ((t >> 8) & 0xFF) / 255.0),
                                    1 - (t & 0xFF) / 255.0));
    }
  }
  FillRect(expected, 48, 4, 56, 12, 0x00FF00);  // no texture bound: stage 0 disabled, diffuse
  ExpectReference("pixel_shader_quad", expected);
}

// A vertex shader replaces the fixed vertex path; its clip-space output follows Direct3D
// (y up, z from 0 to w) and its pixels land where Direct3D puts them.
TEST_F(TargetsShadersTest, VertexShaderWritesDirect3DClipSpace) {
  const std::vector<DWORD> blob = QvPackShader(
      QvShaderStage::Vertex,
      "void main() { gl_Position = vec4(qv_Position.xy * qv_VC[0].xy, 0.5, 1.0); qv_Color0 = qv_Diffuse; }");
  IDirect3DVertexShader9* shader = nullptr;
  ASSERT_EQ(device_->CreateVertexShader(blob.data(), &shader), D3D_OK);
  const float scale[4] = {0.5f, 0.5f, 0, 0};
  device_->SetVertexShaderConstantF(0, scale, 1);
  device_->SetVertexShader(shader);
  struct V {
    float x, y, z;
    DWORD c;
  };
  // A triangle in the upper half: apex at the top.
  const V tri[3] = {{0, 1, 0, 0xFFFF4000}, {1, -1, 0, 0xFFFF4000}, {-1, -1, 0, 0xFFFF4000}};
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(V)), D3D_OK);
  device_->SetVertexShader(nullptr);
  shader->Release();

  QvImage expected(kW, kH, 0xFF000000);
  QvRefVertex a, b, c;
  // NDC (x, y) -> ((x + 1) / 2 W, (1 - y) / 2 H).
  a.x = 32, a.y = 12;
  b.x = 48, b.y = 36;
  c.x = 16, c.y = 36;
  QvRefTriangle(expected, a, b, c, [](int, int, const double*) { return 0xFFFF4000u; });
  ExpectReference("vertex_shader_clip", expected);
}

// Vertex and pixel shader together, passing a varying of their own (as effects do), with fog
// on: the user's vertex shader leaves the fog factor at 1 unless it writes qv_Fog.
TEST_F(TargetsShadersTest, VertexAndPixelShaderShareTheirOwnVaryings) {
  const std::vector<DWORD> vsBlob = QvPackShader(
      QvShaderStage::Vertex, "out vec2 vShade; void main() { gl_Position = vec4(qv_Position, 1.0); vShade = qv_TexCoord0; }");
  const std::vector<DWORD> psBlob =
      QvPackShader(QvShaderStage::Pixel, "in vec2 vShade; void main() { qv_FragColor = vec4(vShade, 0.25, 1.0); }");
  IDirect3DVertexShader9* vs = nullptr;
  IDirect3DPixelShader9* ps = nullptr;
  ASSERT_EQ(device_->CreateVertexShader(vsBlob.data(), &vs), D3D_OK);
  ASSERT_EQ(device_->CreatePixelShader(psBlob.data(), &ps), D3D_OK);
  device_->SetVertexShader(vs);
  device_->SetPixelShader(ps);
  device_->SetRenderState(D3DRS_FOGENABLE, TRUE);
  device_->SetRenderState(D3DRS_FOGCOLOR, 0xFFFF00FF);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  // Clip-space rectangle x -0.5..0.5, y -0.5..0.5 with a constant (u, v) = (0.8, 0.4).
  const LitVertex quad[4] = {{-0.5f, 0.5f, 0.5f, 0, 0, 0, 0.8f, 0.4f}, {0.5f, 0.5f, 0.5f, 0, 0, 0, 0.8f, 0.4f},
                             {-0.5f, -0.5f, 0.5f, 0, 0, 0, 0.8f, 0.4f}, {0.5f, -0.5f, 0.5f, 0, 0, 0, 0.8f, 0.4f}};
  device_->SetFVF(kLitFvf);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex)), D3D_OK);
  device_->SetVertexShader(nullptr);
  device_->SetPixelShader(nullptr);
  vs->Release();
  ps->Release();
  const QvImage image = QvReadRenderTarget(device_);
  EXPECT_EQ(image.At(32, 24) & 0xFFFFFF, QvRefColor(0.8, 0.4, 0.25) & 0xFFFFFF);
  EXPECT_EQ(image.At(16, 12) & 0xFFFFFF, QvRefColor(0.8, 0.4, 0.25) & 0xFFFFFF);  // top-left corner pixel
  EXPECT_EQ(image.At(48, 24) & 0xFFFFFF, 0u);  // right edge excluded
}

TEST_F(TargetsShadersTest, ShaderBlobsOfTheWrongStageOrBadTextAreRefused) {
  const std::vector<DWORD> pixel = QvPackShader(QvShaderStage::Pixel, "void main() { qv_FragColor = vec4(1.0); }");
  IDirect3DVertexShader9* vs = nullptr;
  EXPECT_EQ(device_->CreateVertexShader(pixel.data(), &vs), D3DERR_INVALIDCALL);
  EXPECT_EQ(vs, nullptr);
  const std::vector<DWORD> broken = QvPackShader(QvShaderStage::Pixel, "void main() { nonsense; }");
  IDirect3DPixelShader9* ps = nullptr;
  EXPECT_EQ(device_->CreatePixelShader(broken.data(), &ps), D3DERR_INVALIDCALL);
  const DWORD garbage[4] = {1, 2, 3, 4};
  EXPECT_EQ(device_->CreatePixelShader(garbage, &ps), D3DERR_INVALIDCALL);
  EXPECT_EQ(ps, nullptr);
}

}  // namespace

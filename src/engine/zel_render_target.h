// An off-screen picture that drawing can be redirected into and that can be drawn back as
// a screen-space quad with chosen texture coordinates.
#pragma once

#include <array>
#include <cstdint>

#include "engine/zel_object.h"
#include "platform/d3d9/device.h"

class TzelD3D;

class TzelRenderTarget : public TzelObject {
 public:
  // A pre-transformed, textured vertex (FVF XYZRHW | TEX1).
  struct QuadVertex {
    float x, y, z, rhw;
    float u, v;
  };
  static constexpr DWORD QuadFVF = D3DFVF_XYZRHW | D3DFVF_TEX1;

  TzelRenderTarget(TzelD3D* d3d, int32_t width, int32_t height);
  ~TzelRenderTarget() override;

  void SetTexCoords(float u0, float v0, float u1, float v1);
  void SetRect(int32_t left, int32_t top, int32_t width, int32_t height);
  void BeginCapture();
  void EndCapture();
  void DrawQuad();

  TzelD3D* D3D = nullptr;
  IDirect3DSurface9* Surface = nullptr;
  IDirect3DSurface9* SavedTarget = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  // Top-left, top-right, bottom-left, bottom-right.
  std::array<QuadVertex, 4> Quad{};
  IDirect3DTexture9* Texture = nullptr;
};

// An extension a device may offer next to IDirect3DDevice9 (find it with dynamic_cast):
// whether a vertex and a pixel shader work together. An OpenGL device links them; a device
// without it has nothing to link and every pair works.
#pragma once

#include "platform/d3d9/device.h"

struct IQvShaderLinkCheck {
  // D3D_OK when the pair links; either may be null (the fixed pipeline takes that stage).
  virtual HRESULT ValidateShaderPair(IDirect3DVertexShader9* vertex, IDirect3DPixelShader9* pixel) = 0;

 protected:
  ~IQvShaderLinkCheck() = default;
};

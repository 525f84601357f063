// A model placed in 3D space: one vertex buffer with what is needed to draw it, the
// states and textures it is drawn with, one material, and the transform inputs of its
// world matrix. It never fills its buffer itself; the builders of TdroObject do.
#pragma once

#include <cstdint>

#include "engine/zel_object.h"
#include "models/counted_ref.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9/d3dx9.h"

class TzelD3D;

class TzelV3D : public TzelObject {
 public:
  explicit TzelV3D(TzelD3D* d3d);
  ~TzelV3D() override;

  // Clears the material, then diffuse (Gray, Gray, Gray, 1) and ambient (0.05, 0.05, 0.05, 1).
  void ResetMaterial(float gray);
  // World := own rotation, then Position, then OrbitRotation (only when some component is
  // non-zero), then GroupTranslation (likewise); sent to the device as the world transform.
  void UpdateWorld();
  // Stream 0, vertex format and one DrawPrimitive; no state is touched.
  void DrawPrimitives();
  // The mirror-like pass: stage 0 gets the reflection texture (or the texture) with
  // generated coordinates through a fixed texture matrix.
  void DrawReflection();

  int32_t PrimitiveCount = 0;
  int32_t Stride = 0;
  bool Fading = false;  // true only inside one faded TdroObject::Draw
  TzelD3D* Device = nullptr;  // not owned
  D3DXVECTOR3 GroupTranslation;
  IDirect3DVertexBuffer9* VertexBuffer = nullptr;  // owned
  D3DPRIMITIVETYPE PrimitiveType = D3DPT_TRIANGLELIST;
  DWORD FVF = 0;
  DWORD ShadeMode = D3DSHADE_GOURAUD;
  DWORD FillMode = D3DFILL_SOLID;
  DWORD TexGenMode = D3DTSS_TCI_CAMERASPACENORMAL;
  DWORD CullMode = D3DCULL_CW;
  bool Textured = false;
  TzelCountedRef<IDirect3DTexture9> Texture;
  TzelCountedRef<IDirect3DTexture9> ReflectionTexture;
  D3DXMATRIX World;
  D3DMATERIAL9 Material{};
  D3DXVECTOR3 Position;
  D3DXVECTOR3 Rotation;       // x pitch, y yaw, z roll (radians)
  D3DXVECTOR3 OrbitRotation;  // applied after Position: the swing about a group's origin

 protected:
  // The device to talk to, or null when there is none.
  IDirect3DDevice9* DeviceInterface() const;
};

// The texture matrix of the reflection pass: u = 0.5 x + 0.5, v = -0.5 y - 0.5.
D3DXMATRIX ReflectionTextureMatrix();

// Puts the simulated water on the screen: owns the water, the effect that shades it, the
// reflection cube map and the caustic texture, steps the water at most once per call and
// draws it through every pass of the chosen technique.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/d3d9/device.h"
#include "platform/d3dx9/d3dx9.h"
#include "water/water.h"

class TzelD3D;

class TWaterEffect {
 public:
  // bedTexture gains a reference held until destruction. cubeData and effectData are read
  // only during construction. Failures leave the matching slot empty; nothing is raised.
  TWaterEffect(TzelD3D* d3d, IDirect3DTexture9* bedTexture, const void* cubeData, int32_t cubeSize,
               const void* effectData, int32_t effectSize, float size);
  ~TWaterEffect();
  TWaterEffect(const TWaterEffect&) = delete;
  TWaterEffect& operator=(const TWaterEffect&) = delete;

  HRESULT LoadEffect();
  HRESULT InitSizes();
  HRESULT CreateDeviceObjects();
  // Makes current the first technique that validates, or the last one.
  HRESULT SelectTechnique();
  HRESULT SetWorldTransform();
  // Steps the water once when more than 10 ms of demo time passed since the last step.
  HRESULT Update(const D3DXVECTOR3& move, const D3DXVECTOR3& turn);
  // Draws the water through every pass of the current technique.
  HRESULT Render();

  TzelD3D* D3D = nullptr;
  ID3DXEffect* Effect = nullptr;
  IDirect3DTexture9* BedTexture = nullptr;
  const void* CubeData = nullptr;
  int32_t CubeSize = 0;
  IDirect3DTexture9* CausticTexture = nullptr;
  IDirect3DCubeTexture9* CubeTexture = nullptr;
  float MoveSpeed = 25.0f;
  float TurnSpeed = 1.0f;
  D3DXMATRIX IdentityMatrix;
  D3DXVECTOR3 MoveVelocity{0, 0, 0};
  D3DXVECTOR3 TurnVelocity{0, 0, 0};
  uint32_t LastTime = 0;  // demo time of the last step; 0 = none yet
  float Size = 0.0f;
  const void* EffectData = nullptr;
  int32_t EffectSize = 0;
  D3DXMATRIX Camera;  // the effect's own camera; its translation row is the eye
  int32_t TechniqueIndex = 0;
  std::unique_ptr<TWater> Water;
  D3DXVECTOR3 Position{0, 0, 0};
  D3DXVECTOR3 Rotation{0, 0, 0};  // x pitch, y yaw, z roll, radians
  // The compiler's messages when the effect source could not be built (empty otherwise),
  // for the loader to show.
  std::string EffectErrorText;

 private:
  IDirect3DDevice9* Device() const;
  HRESULT CreateCausticTexture();
  HRESULT SetParameters();
};

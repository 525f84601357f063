// The height-field water of the first and last scenes: a 64 x 64 grid of cells stepped on
// the processor and written into a vertex buffer that one indexed strip draws. The water
// effect owns the one instance and decides when it steps and how it is shaded.
#pragma once

#include <cstdint>

#include "platform/d3d9/device.h"
#include "platform/d3dx9/d3dx9.h"
#include "water/water_grid.h"
#include "water/water_refraction.h"

class TzelD3D;

class TWater {
 public:
  explicit TWater(TzelD3D* d3d);
  ~TWater();
  TWater(const TWater&) = delete;
  TWater& operator=(const TWater&) = delete;

  // Sets the sizes, builds the refraction table and the cells (once). E_OUTOFMEMORY when
  // the cells cannot be allocated.
  HRESULT Initialize(float size);
  // Creates and fills the index strip and creates the surface buffer, each only when it
  // is missing. Returns the first failing device result.
  HRESULT CreateBuffers();
  // Pushes the water down around column x, row y (coordinates wrap).
  void Disturb(int32_t x, int32_t y);
  // One step of the simulation, then the surface buffer is rewritten for a viewer at eye.
  HRESULT Simulate(const D3DXVECTOR3& eye);
  // Draws the surface with whatever shader state is current.
  HRESULT DrawSurface();

  float Size = 0.0f;
  float InvSize = 1.0f;
  float MeanHeight = 0.0f;
  int32_t IndexCount = 0;
  int32_t VertexCount = 0;
  TWaterCell* Cells = nullptr;
  TRefractEntry* RefractTable = nullptr;  // entry 0 of the shared table; never freed
  IDirect3DDevice9* Device = nullptr;
  IDirect3DIndexBuffer9* IndexBuffer = nullptr;
  IDirect3DVertexBuffer9* SurfaceBuffer = nullptr;

 private:
  HRESULT CreateIndexBuffer();
};

/*
 * Keeps the wave cells in memory and turns them into a vertex buffer that one strip draws.
 * Initialize must run before CreateBuffers, which takes its counts from it, and both before
 * Simulate and DrawSurface, which return D3DERR_INVALIDCALL while a buffer they need is missing.
 * Disturb changes velocities alone, so a push reaches the surface at the next Simulate. The device
 * pointer is borrowed: no reference is added or released.
 */
#include "water/water.h"

#include <new>

#include "engine/zel_d3d.h"
#include "water/water_strip.h"

namespace {
// D3DLOCK_DISCARD is valid only on dynamic buffers, so the lock in CreateIndexBuffer depends on
// this flag.
constexpr DWORD kBufferUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;
}

TWater::TWater(TzelD3D* d3d) : Device(d3d ? d3d->D3DDevice : nullptr) {}

TWater::~TWater() {
  if (IndexBuffer) IndexBuffer->Release();
  if (SurfaceBuffer) SurfaceBuffer->Release();
  IndexBuffer = nullptr;
  SurfaceBuffer = nullptr;
  delete[] Cells;
  Cells = nullptr;
}

HRESULT TWater::Initialize(float size) {
  Size = size;
  // size must not be zero. A size of 64 gives 0.015625, which takes x from -32..32 to 0..1 once
  // 0.5 is added.
  InvSize = 1.0f / size;
  VertexCount = WATER_VERTEX_COUNT;
  IndexCount = WATER_INDEX_COUNT;
  if (!RefractTable) RefractTable = BuildRefractionTable();
  if (!Cells) {
    // The trailing parentheses zero the cells, so the water starts flat and at rest.
    Cells = new (std::nothrow) TWaterCell[WATER_VERTEX_COUNT]();
    if (!Cells) return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT TWater::CreateIndexBuffer() {
  HRESULT hr = Device->CreateIndexBuffer(IndexCount * sizeof(uint16_t), kBufferUsage, D3DFMT_INDEX16,
                                         D3DPOOL_DEFAULT, &IndexBuffer, nullptr);
  if (FAILED(hr)) {
    IndexBuffer = nullptr;
    return hr;
  }
  void* data = nullptr;
  hr = IndexBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD);
  if (FAILED(hr)) return hr;  // the buffer stays, unfilled
  FillSpiralStrip(static_cast<uint16_t*>(data));
  IndexBuffer->Unlock();
  return S_OK;
}

HRESULT TWater::CreateBuffers() {
  // The buffer sizes come from Initialize.
  if (!Device || IndexCount != WATER_INDEX_COUNT) return D3DERR_INVALIDCALL;
  if (!IndexBuffer) {
    const HRESULT hr = CreateIndexBuffer();
    if (FAILED(hr)) return hr;
  }
  if (!SurfaceBuffer) {
    const HRESULT hr = Device->CreateVertexBuffer(VertexCount * sizeof(TWaterVertex), kBufferUsage, WATER_FVF,
                                                  D3DPOOL_DEFAULT, &SurfaceBuffer, nullptr);
    if (FAILED(hr)) {
      SurfaceBuffer = nullptr;
      return hr;
    }
  }
  return S_OK;
}

void TWater::Disturb(int32_t x, int32_t y) {
  if (Cells) DisturbCells(Cells, x, y);
}

HRESULT TWater::Simulate(const D3DXVECTOR3& eye) {
  // Without cells, table or surface there is nothing to step or to write: the step is
  // skipped whole, so heights and velocities never drift apart from the drawn surface.
  if (!Cells || !RefractTable || !SurfaceBuffer) return D3DERR_INVALIDCALL;

  // The sum is of the heights about to be set; UpdateSurface subtracts their mean, which keeps the
  // level around zero after pushes.
  MeanHeight = UpdateVelocities(Cells) / static_cast<float>(VertexCount);

  void* data = nullptr;
  const HRESULT hr = SurfaceBuffer->Lock(0, 0, &data, 0);
  if (FAILED(hr)) return hr;
  UpdateSurface(Cells, TSurfaceParams{Size, InvSize, MeanHeight, RefractTable, eye}, static_cast<TWaterVertex*>(data));
  SurfaceBuffer->Unlock();
  return S_OK;
}

HRESULT TWater::DrawSurface() {
  if (!Device || !IndexBuffer || !SurfaceBuffer) return D3DERR_INVALIDCALL;
  HRESULT hr = Device->SetFVF(WATER_FVF);
  if (FAILED(hr)) return hr;
  hr = Device->SetStreamSource(0, SurfaceBuffer, 0, sizeof(TWaterVertex));
  if (FAILED(hr)) return hr;
  hr = Device->SetIndices(IndexBuffer);
  if (FAILED(hr)) return hr;
  // A strip of n indices makes n - 2 triangles.
  return Device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, VertexCount, 0, IndexCount - 2);
}

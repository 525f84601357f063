/*
 * Fills a vertex buffer with a grid or a box and draws it through the device. The caller sets
 * Dimensions first, then runs one builder, which also picks the cull mode and primitive type used
 * later. Without a buffer Resize returns false and Draw does nothing. Scale holds the factors
 * already worked into the vertices, and Resize divides by them before it multiplies by the new
 * ones.
 */
#include "models/dro_object.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "models/mesh_templates.h"
#include "models/vertex.h"

namespace {

// A cell count from its float: nearest integer, ties to even; false when it is below one
// or not a number.
bool CellCount(float value, int32_t* count) {
  const double rounded = std::nearbyint(static_cast<double>(value));  // default mode: ties to even
  // The negated test also turns away NaN, for which the comparison is false; the upper bound keeps
  // the cast in range and stops infinity. 2.5 gives 2, 0.6 gives 1 and 0.5 gives 0, which is
  // refused.
  if (!(rounded >= 1.0) || rounded > std::numeric_limits<int32_t>::max()) return false;
  *count = static_cast<int32_t>(rounded);
  return true;
}

// Resize divides by the stored factor on its next call, so a zero must not be stored.
bool UsableFactor(float f) { return std::isfinite(f) && f != 0.0f; }

}  // namespace

TdroObject::TdroObject(TzelD3D* d3d) : TzelV3D(d3d) {
  Material.Ambient.r = 0.05f;
  Material.Ambient.g = 0.05f;
  Material.Ambient.b = 0.05f;
  Scale = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
}

TdroObject::~TdroObject() = default;

// Nulling the pointer keeps the base destructor from releasing the buffer again and makes Draw and
// Resize see that there is none.
void TdroObject::ReleaseBuffer() {
  if (VertexBuffer) {
    VertexBuffer->Release();
    VertexBuffer = nullptr;
  }
}

TzelVertex* TdroObject::LockVertices(UINT count) {
  void* data = nullptr;
  if (FAILED(VertexBuffer->Lock(0, count * sizeof(TzelVertex), &data, 0)) || !data) return nullptr;
  return static_cast<TzelVertex*>(data);
}

void TdroObject::BuildGrid() {
  FVF = kModelFVF;
  Stride = kModelStride;
  CullMode = D3DCULL_NONE;
  PrimitiveType = D3DPT_TRIANGLELIST;
  ReleaseBuffer();  // a rebuilt grid always gets a new buffer
  // Stays zero until the buffer is filled, so an early return leaves nothing to draw.
  PrimitiveCount = 0;

  int32_t columns = 0, rows = 0;
  if (!CellCount(Dimensions[2], &columns) || !CellCount(Dimensions[3], &rows)) return;
  const uint64_t cells = static_cast<uint64_t>(columns) * static_cast<uint64_t>(rows);
  const uint64_t bytes = cells * 6 * sizeof(TzelVertex);
  if (bytes > std::numeric_limits<UINT>::max()) return;  // no buffer can hold it

  IDirect3DDevice9* device = DeviceInterface();
  if (!device) return;
  if (FAILED(device->CreateVertexBuffer(static_cast<UINT>(bytes), 0, FVF, D3DPOOL_DEFAULT, &VertexBuffer,
                                        nullptr))) {
    VertexBuffer = nullptr;
    return;
  }
  if (!FillGrid(columns, rows)) {
    ReleaseBuffer();
    return;
  }
  PrimitiveCount = static_cast<int32_t>(2 * cells);
}

bool TdroObject::FillGrid(int32_t columns, int32_t rows) {
  TzelVertex* out = LockVertices(static_cast<UINT>(6 * columns * rows));
  if (!out) return false;
  const float hx = Dimensions[0] / 2.0f;
  const float hy = Dimensions[1] / 2.0f;
  const float nx = static_cast<float>(columns);
  const float ny = static_cast<float>(rows);
  // The left (lower) edge less half a cell, -hx (nx + 1), evaluated in this order.
  const float x0 = (nx / 2.0f) * (-2.0f * hx) - hx;
  const float y0 = (ny / 2.0f) * (-2.0f * hy) - hy;
  for (int32_t iy = 1; iy <= rows; ++iy) {
    for (int32_t ix = 1; ix <= columns; ++ix) {
      for (int k = 0; k < 6; ++k) {
        const TzelVertex& t = kQuadTemplate[k];
        TzelVertex& v = *out++;
        // With 2 columns 4 units wide, hx is 2 and x0 is 1 * -4 - 2 = -6, so the cell centres fall
        // at 1 * 4 - 6 = -2 and 2 * 4 - 6 = 2, even about the origin. The template corner then
        // adds its share of half a cell.
        v.X = static_cast<float>(ix) * hx * 2.0f + x0 + t.X * hx;
        v.Y = static_cast<float>(iy) * hy * 2.0f + y0 + t.Y * hy;
        v.Z = 0.0f;
        v.NX = 0.0f;
        v.NY = 0.0f;
        v.NZ = -1.0f;
        if (StretchTexture) {
          // Template vertices 1, 3, 4 (k = 0, 2, 3) sit on the cell's left edge, 3, 4, 6
          // (k = 2, 3, 5) on its lower edge; row 1 is the lowest, at the texture's bottom.
          const int32_t c = (k == 0 || k == 2 || k == 3) ? ix - 1 : ix;
          const int32_t r = (k == 2 || k == 3 || k == 5) ? iy - 1 : iy;
          // With 2 columns the first cell runs from U 0 to 0.5 and the second from 0.5 to 1. V is
          // turned over because it grows downwards: with 2 rows the bottom edge of row 1 gets 1
          // and its top edge 0.5.
          v.U = static_cast<float>(c) / nx;
          v.V = 1.0f - static_cast<float>(r) / ny;
        } else {
          v.U = t.U;
          v.V = t.V;
        }
      }
    }
  }
  VertexBuffer->Unlock();
  return true;
}

void TdroObject::BuildBox() {
  FVF = kModelFVF;
  Stride = kModelStride;
  CullMode = D3DCULL_CCW;
  PrimitiveType = D3DPT_TRIANGLELIST;
  constexpr UINT kBytes = 36 * sizeof(TzelVertex);

  // An existing buffer is kept when the 36 vertices fit (a grid's may be smaller).
  if (VertexBuffer) {
    D3DVERTEXBUFFER_DESC desc{};
    // 36 vertices of 32 bytes are 1152 bytes; a grid of 6 cells or more has that room, so its
    // buffer is reused.
    if (FAILED(VertexBuffer->GetDesc(&desc)) || desc.Size < kBytes) ReleaseBuffer();
  }
  const bool reused = VertexBuffer != nullptr;
  if (!reused) {
    PrimitiveCount = 0;
    IDirect3DDevice9* device = DeviceInterface();
    if (!device) return;
    if (FAILED(device->CreateVertexBuffer(kBytes, 0, FVF, D3DPOOL_DEFAULT, &VertexBuffer, nullptr))) {
      VertexBuffer = nullptr;
      return;
    }
  }
  PrimitiveCount = 12;
  TzelVertex* out = LockVertices(36);
  if (!out) {
    if (!reused) {
      ReleaseBuffer();
      PrimitiveCount = 0;
    }
    return;
  }
  const float hx = Dimensions[0] / 2.0f;
  const float hy = Dimensions[1] / 2.0f;
  const float hz = Dimensions[2] / 2.0f;
  for (const TzelVertex& t : kBoxTemplate) {
    TzelVertex v = t;
    v.X = t.X * hx;
    v.Y = t.Y * hy;
    v.Z = t.Z * hz;
    *out++ = v;
  }
  VertexBuffer->Unlock();
}

bool TdroObject::Resize(float sx, float sy, float sz) {
  if (!UsableFactor(sx) || !UsableFactor(sy) || !UsableFactor(sz)) return false;
  if (!VertexBuffer) return false;
  D3DVERTEXBUFFER_DESC desc{};
  if (FAILED(VertexBuffer->GetDesc(&desc))) return false;
  void* data = nullptr;
  if (FAILED(VertexBuffer->Lock(0, 0, &data, 0)) || !data) return false;

  // A list has three vertices for each triangle; the other branch counts a strip or fan, where N
  // triangles share N + 2 vertices.
  int64_t count = PrimitiveType == D3DPT_TRIANGLELIST ? 3 * static_cast<int64_t>(PrimitiveCount)
                                                      : static_cast<int64_t>(PrimitiveCount) + 2;
  const int64_t capacity = desc.Size / sizeof(TzelVertex);
  if (count > capacity) count = capacity;  // never past the end of the buffer
  TzelVertex* v = static_cast<TzelVertex*>(data);
  for (int64_t i = 0; i < count; ++i) {
    // Dividing first undoes the old factor, so calls do not add up: X = 3 built at scale 1 becomes
    // 6 at 2, then 6 / 2 * 1 = 3 again at 1.
    v[i].X = v[i].X / Scale.x * sx;
    v[i].Y = v[i].Y / Scale.y * sy;
    v[i].Z = v[i].Z / Scale.z * sz;
  }
  Scale = D3DXVECTOR3(sx, sy, sz);
  VertexBuffer->Unlock();
  return true;
}

void TdroObject::Draw(bool keepStates) {
  IDirect3DDevice9* device = DeviceInterface();
  if (!device || !VertexBuffer) return;

  const bool faded = Material.Diffuse.a != 1.0f;
  // With keepStates the caller owns the states, so the material's alpha is sent but no fade
  // blending is set up here.
  const bool fadeHere = faded && !keepStates;
  DWORD oldAlphaBlend = 0, oldAlphaArg1 = 0, oldAlphaOp = 0, oldDiffuseSource = 0;

  if (!keepStates) {
    if (fadeHere) {
      device->GetRenderState(D3DRS_ALPHABLENDENABLE, &oldAlphaBlend);
      Fading = true;
      device->GetTextureStageState(0, D3DTSS_ALPHAARG1, &oldAlphaArg1);
      device->GetTextureStageState(0, D3DTSS_ALPHAOP, &oldAlphaOp);
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    }
    device->SetRenderState(D3DRS_SHADEMODE, ShadeMode);
    device->SetRenderState(D3DRS_FILLMODE, FillMode);
    device->SetRenderState(D3DRS_CULLMODE, CullMode);
  }
  if (fadeHere) {
    // The material's alpha drives the blend. The blend factors are not put back.
    device->GetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, &oldDiffuseSource);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  }

  device->SetMaterial(&Material);

  if (!Reflective) {
    device->SetTexture(0, Textured ? Texture.Get() : nullptr);
    DrawPrimitives();
  } else if (!Textured) {
    DrawReflection();
  } else {
    device->SetTexture(0, Texture.Get());
    DrawPrimitives();
    // A faded object keeps its alpha blend factors for the reflection too; the blend
    // itself is switched on for the pass and off after it either way.
    if (!fadeHere) {
      // Each colour channel becomes s * s + d * (1 - s): black in the reflection leaves the first
      // pass as it is, and 0.8 over 0.5 gives 0.64 + 0.1 = 0.74.
      device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
      device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
    }
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    DrawReflection();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  }

  if (fadeHere) {
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, oldDiffuseSource);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, oldAlphaArg1);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, oldAlphaOp);
    Fading = false;
    // Comes after the reflection pass, which ends with blending off, so that the remembered
    // setting wins.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, oldAlphaBlend);
  }
}

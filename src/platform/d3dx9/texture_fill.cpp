// Filling every level of a texture through a function of the texel's coordinates.
#include <cstdint>

#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/texel_format.h"

// Runs the callback once per texel, level by level and row by row. An error stops at once, and
// levels already filled keep their new texels.
HRESULT D3DXFillTexture(IDirect3DTexture9* texture, LPD3DXFILL2D function, void* data) {
  if (texture == nullptr || function == nullptr) return D3DERR_INVALIDCALL;
  const DWORD levels = texture->GetLevelCount();
  for (UINT level = 0; level < levels; ++level) {
    D3DSURFACE_DESC desc{};
    HRESULT hr = texture->GetLevelDesc(level, &desc);
    if (FAILED(hr)) return hr;
    const int bytes = QvTexelBytes(desc.Format);
    if (bytes == 0 || desc.Width == 0 || desc.Height == 0) return D3DERR_INVALIDCALL;
    D3DLOCKED_RECT locked{};
    hr = texture->LockRect(level, &locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    if (locked.pBits == nullptr) {
      texture->UnlockRect(level);
      return E_FAIL;
    }
    // Worked out anew for each level, so the callback sees the same 0..1 range on every level but
    // a larger step on smaller ones.
    const D3DXVECTOR2 texelSize(1.0f / desc.Width, 1.0f / desc.Height);
    for (UINT y = 0; y < desc.Height; ++y) {
      uint8_t* row = static_cast<uint8_t*>(locked.pBits) + static_cast<ptrdiff_t>(y) * locked.Pitch;
      for (UINT x = 0; x < desc.Width; ++x) {
        // The half texel moves the sample to the texel's centre: a width of 4 gives 0.125, 0.375,
        // 0.625 and 0.875, never 0 or 1.
        const D3DXVECTOR2 centre((x + 0.5f) * texelSize.x, (y + 0.5f) * texelSize.y);
        D3DXVECTOR4 colour;
        function(&colour, &centre, &texelSize, data);
        QvWriteTexel(row + static_cast<size_t>(x) * bytes, desc.Format, colour.x, colour.y, colour.z, colour.w);
      }
    }
    hr = texture->UnlockRect(level);
    if (FAILED(hr)) return hr;
  }
  return D3D_OK;
}

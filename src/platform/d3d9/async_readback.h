// An extension a device may offer next to IDirect3DDevice9 (find it with dynamic_cast):
// GetRenderTargetData that only starts the copy and returns at once, so that the next frame
// renders while this one travels. The copy is complete when destSurface is next locked
// (that lock waits for it) and holds the same bytes GetRenderTargetData would have given.
// One copy can be under way per destination surface; a later copy into it replaces it.
#pragma once

#include "platform/d3d9/device.h"

struct IQvAsyncReadback {
  virtual HRESULT GetRenderTargetDataAsync(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) = 0;
  // Waits for the copy under way into destSurface and writes its pixels straight to `bits`
  // (rows `pitch` bytes apart, top row first, as a lock of destSurface would show them),
  // not into destSurface, whose own memory a reader that only does this never fills.
  // D3DERR_INVALIDCALL when no copy is under way into it.
  virtual HRESULT CollectRenderTargetData(IDirect3DSurface9* destSurface, void* bits, INT pitch) = 0;

 protected:
  ~IQvAsyncReadback() = default;
};

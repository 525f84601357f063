// A device wrapper on the recording null device, with a scene begun so draws count.
#pragma once

#include <memory>

#include "engine/zel_d3d.h"
#include "platform/d3d9/null/null_device.h"

inline std::unique_ptr<TzelD3D> MakeNullD3D() {
  QvSetBackend(QvBackend::Null);
  QvNull().Reset();
  // The null device only checks that a window is given.
  static char windowStandIn;
  auto d3d = std::make_unique<TzelD3D>(reinterpret_cast<HWND>(&windowStandIn), 800, 600, 60, true, false, false, true, false, false, false, 0);
  if (d3d->D3DDevice) d3d->D3DDevice->BeginScene();
  QvNull().ClearCalls();
  return d3d;
}

inline DWORD RenderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state) {
  DWORD value = 0xDEADBEEF;
  device->GetRenderState(state, &value);
  return value;
}

// A device wrapper on the recording null device, with a scene begun so draws count.
#pragma once

#include <functional>
#include <memory>

#include "engine/zel_d3d.h"
#include "platform/d3d9/null/null_device.h"

// adjust may change the adapter (its capabilities) before the device is made.
inline std::unique_ptr<TzelD3D> MakeNullD3D(const std::function<void(QvNullAdapter&)>& adjust = {}) {
  QvSetBackend(QvBackend::Null);
  QvNull().Reset();
  if (adjust) adjust(QvNull().adapters.at(0));
  // The null device only checks that a window is given.
  static char windowStandIn;
  auto d3d = std::make_unique<TzelD3D>(
      reinterpret_cast<HWND>(&windowStandIn),
      TzelD3DOptions{.Width = 800, .Height = 600, .RefreshRate = 60, .HardwareVertexProcessing = false,
                     .RequireVertexShader20 = false});
  if (d3d->D3DDevice) d3d->D3DDevice->BeginScene();
  QvNull().ClearCalls();
  return d3d;
}

inline DWORD RenderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state) {
  DWORD value = 0xDEADBEEF;
  device->GetRenderState(state, &value);
  return value;
}

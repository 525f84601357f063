/*
 * Builds a windowed device through the OpenGL-backed Direct3D object and hands it to the caller,
 * who must release it. A failure at either step comes back as null, and a failed device creation
 * also prints its reason to stderr.
 */
#include "gl_test_device.h"

#include <cstdio>
#include <string>

#include "platform/d3d9/device_report.h"
#include "platform/d3d9/gl/gl_device.h"

IDirect3DDevice9* QvMakeTestGlDevice(UINT width, UINT height, UINT interval) {
  IDirect3D9* d3d = QvCreateGLDirect3D();
  if (d3d == nullptr) return nullptr;
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = width;
  params.BackBufferHeight = height;
  params.BackBufferFormat = D3DFMT_X8R8G8B8;
  params.BackBufferCount = 1;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.Windowed = TRUE;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D24S8;
  params.PresentationInterval = interval;
  IDirect3DDevice9* device = nullptr;
  d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device);
  // Released whether or not creation succeeded, so the caller has only the device to look after.
  d3d->Release();
  // The test that wanted it then fails saying why.
  if (device == nullptr) std::fprintf(stderr, "render device: %s\n", QvTakeDeviceCreateFailure().c_str());
  return device;
}

// A null device made the way the demo makes one: windowed, 640 x 480, with depth.
#pragma once

#include "device_fixture.h"

// Tests that derive from it get a ready device and an empty call log.
class NullDeviceMade : public NullDeviceTest {
 protected:
  void SetUp() override {
    NullDeviceTest::SetUp();
    d3d = Direct3DCreate9(0x80000020);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS params{};
    params.Windowed = TRUE;
    params.BackBufferWidth = 640;
    params.BackBufferHeight = 480;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24X8;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(1), D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                &params, &device),
              D3D_OK);
    // Making the device is logged too; without this the tests' call counts and indices would be
    // off.
    QvNull().ClearCalls();
  }

  void TearDown() override {
    // A failed ASSERT in SetUp still leads here, so either pointer can be null. The device goes
    // before the object that made it.
    if (device) device->Release();
    if (d3d) d3d->Release();
    NullDeviceTest::TearDown();
  }

  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
};

// Small drawing helpers shared by the device's image tests.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "gl_test_device.h"
#include "platform/d3d9/device_report.h"
#include "image_compare.h"
#include "reference_raster.h"

// Draws small shapes through a Direct3D 9 device made on OpenGL and checks the pixels against a
// picture painted on the CPU. Each vertex struct lists its fields in the order its FVF constant
// demands, so its sizeof is the stride of a draw. The fixture makes one device per test;
// ExpectReference reads the render target back and compares it, and TearDown checks references and
// driver errors.
struct RhwColorVertex {
  float x, y, z, rhw;
  DWORD color;
};
constexpr DWORD kRhwColorFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

struct RhwTexVertex {
  float x, y, z, rhw, u, v;
};
constexpr DWORD kRhwTexFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;  // 0x104

struct LitVertex {
  float x, y, z, nx, ny, nz, u, v;
};
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;  // 0x112

// Float render states travel as their raw bits in a DWORD: 1.0f becomes 0x3F800000, not 1.
inline DWORD Bits(float f) { return std::bit_cast<DWORD>(f); }

// A screen rectangle [x0, x1) x [y0, y1) as a two-triangle strip of pre-transformed vertices.
inline void DrawRect(IDirect3DDevice9* d, float x0, float y0, float x1, float y1, DWORD color, float z = 0) {
  // Clockwise on screen, so the default culling of counter-clockwise faces keeps both triangles.
  const RhwColorVertex v[4] = {{x0, y0, z, 1, color}, {x1, y0, z, 1, color}, {x0, y1, z, 1, color},
                               {x1, y1, z, 1, color}};
  d->SetFVF(kRhwColorFvf);
  ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RhwColorVertex)), D3D_OK);
}

// The reference of DrawRect: pixel centres (integers) inside [x0, x1) x [y0, y1).
inline void FillRect(QvImage& image, int x0, int y0, int x1, int y1, uint32_t argb) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) image.Set(x, y, argb | 0xFF000000u);
}

class DeviceTest : public ::testing::Test {
 protected:
  static constexpr UINT kW = 64, kH = 48;
  void SetUp() override {
    errorsBefore_ = QvDeviceErrorsSeen();
    device_ = QvMakeTestGlDevice(kW, kH);
    ASSERT_NE(device_, nullptr) << "no OpenGL 3.3 context";
  }
  void TearDown() override {
    if (device_) {
      // Release returns the references left, so anything but 0 means something still holds the
      // device.
      EXPECT_EQ(device_->Release(), 0u) << "a resource or reference leaked";
    }
    EXPECT_EQ(QvDeviceErrorsSeen(), errorsBefore_) << "the driver reported errors (\"GL error:\" lines above)";
  }
  uint32_t errorsBefore_ = 0;
  void ExpectReference(const char* name, const QvImage& expected) {
    const QvImage rendered = QvReadRenderTarget(device_);
    const QvCompareResult r = QvCheckReference(name, rendered, &expected);
    EXPECT_TRUE(r.same) << name << ": " << r.message;
  }
  IDirect3DDevice9* device_ = nullptr;
};

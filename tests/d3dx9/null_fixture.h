// A device of the recording null backend for the helper tests, plus small picture files
// written at test time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/device.h"
#include "platform/d3d9/null/null_device.h"
#include "null_device_guard.h"

class NullDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    guard_.Start();
    d3d_ = QvCreateNullDirect3D();
    ASSERT_NE(d3d_, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.hDeviceWindow = reinterpret_cast<HWND>(&windowStandIn_);  // the null device only checks it is set
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device_),
              D3D_OK);
    QvNull().ClearCalls();
  }

  void TearDown() override {
    // Everything the helpers made has been released again, and so are the device and the
    // Direct3D object.
    if (device_) device_->Release();
    if (d3d_) d3d_->Release();
    guard_.Check();
  }

  IDirect3DDevice9* Dev() { return device_; }

  DWORD RenderState(D3DRENDERSTATETYPE state) {
    DWORD value = 0;
    device_->GetRenderState(state, &value);
    return value;
  }

 private:
  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  qvtest::NullDeviceGuard guard_;
  int windowStandIn_ = 0;
};

// Picture files made with stb_image_write. Pixels are RGBA, rows top to bottom.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);
std::vector<uint8_t> EncodeBmp(int width, int height, const std::vector<uint8_t>& rgba);
std::vector<uint8_t> EncodeJpeg(int width, int height, const std::vector<uint8_t>& rgba);
// A width x height picture where pixel (x, y) is (x, y, 128 + x + y, 255 - x) mod 256.
std::vector<uint8_t> Gradient(int width, int height);

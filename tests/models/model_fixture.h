// A device wrapper on the recording null device, and readers for what the models left
// in their buffers and in the device's log.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel_d3d.h"
#include "models/vertex.h"
#include "models/zel_v3d.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/null/null_device.h"

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QvSetBackend(QvBackend::Null);
    QvNull().Reset();
    // The null device wants some window; it never looks inside it.
    static char windowStandIn;
    d3d_ = std::make_unique<TzelD3D>(
        reinterpret_cast<HWND>(&windowStandIn),
        TzelD3DOptions{.Width = 640, .Height = 480, .RefreshRate = 60, .HardwareVertexProcessing = false,
                       .RequireVertexShader20 = false});
    ASSERT_NE(d3d_->D3DDevice, nullptr) << d3d_->ErrorText;
    QvNull().ClearCalls();
  }
  void TearDown() override {
    d3d_.reset();
    EXPECT_EQ(QvNull().ExtraReleases(), 0);
  }

  TzelD3D* D3D() { return d3d_.get(); }
  IDirect3DDevice9* Dev() { return d3d_->D3DDevice; }

  DWORD RenderState(D3DRENDERSTATETYPE state) {
    DWORD value = 0;
    Dev()->GetRenderState(state, &value);
    return value;
  }
  DWORD StageState(D3DTEXTURESTAGESTATETYPE type) {
    DWORD value = 0;
    Dev()->GetTextureStageState(0, type, &value);
    return value;
  }

  // A texture of the null device; the test holds one reference.
  IDirect3DTexture9* MakeTexture() {
    IDirect3DTexture9* texture = nullptr;
    Dev()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    return texture;
  }

 private:
  std::unique_ptr<TzelD3D> d3d_;
};

// Every vertex the object's buffer holds (empty without a buffer).
inline std::vector<TzelVertex> ReadVertices(const TzelV3D& object) {
  std::vector<TzelVertex> vertices;
  if (!object.VertexBuffer) return vertices;
  D3DVERTEXBUFFER_DESC desc{};
  object.VertexBuffer->GetDesc(&desc);
  void* data = nullptr;
  if (FAILED(object.VertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY))) return vertices;
  const auto* first = static_cast<const TzelVertex*>(data);
  vertices.assign(first, first + desc.Size / sizeof(TzelVertex));
  object.VertexBuffer->Unlock();
  return vertices;
}

inline DWORD Arg(const QvNullCall& call, size_t index) {
  return static_cast<DWORD>(std::strtoul(call.args.at(index).c_str(), nullptr, 10));
}

// The value a render state had when call number `before` of the log was made, from the
// SetRenderState calls logged ahead of it (or `initial` when none was).
inline DWORD RenderStateAt(size_t before, D3DRENDERSTATETYPE state, DWORD initial) {
  DWORD value = initial;
  const auto& calls = QvNull().Calls();
  for (size_t i = 0; i < before && i < calls.size(); ++i) {
    if (calls[i].name == "SetRenderState" && Arg(calls[i], 0) == state) value = Arg(calls[i], 1);
  }
  return value;
}

inline DWORD StageStateAt(size_t before, D3DTEXTURESTAGESTATETYPE type, DWORD initial) {
  DWORD value = initial;
  const auto& calls = QvNull().Calls();
  for (size_t i = 0; i < before && i < calls.size(); ++i) {
    if (calls[i].name == "SetTextureStageState" && Arg(calls[i], 0) == 0 && Arg(calls[i], 1) == type)
      value = Arg(calls[i], 2);
  }
  return value;
}

// Positions in the log of every call with this name.
inline std::vector<size_t> CallIndices(const std::string& name) {
  std::vector<size_t> at;
  const auto& calls = QvNull().Calls();
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].name == name) at.push_back(i);
  return at;
}

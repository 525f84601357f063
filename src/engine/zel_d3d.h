// The device wrapper: creates and owns the render device for the demo window, keeps its
// capabilities, draws one line of text, and holds the camera and projection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/zel_object.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9/d3dx9.h"

// How the device is made. The defaults are the demo's: a 32-bit back buffer with a depth
// buffer and no stencil, hardware vertex processing when it runs vertex shaders 2.0.
struct TzelD3DOptions {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t RefreshRate = 0;  // full screen only; 0 is the adapter's default
  bool TrueColor = true;
  bool FullScreen = false;
  bool HardwareVertexProcessing = true;
  bool DepthBuffer = true;
  bool StencilBuffer = false;
  // Wait for the vertical retrace, in a window and full screen alike; unset keeps the
  // device's default interval.
  std::optional<bool> VSync = std::nullopt;
  bool RequireVertexShader20 = true;
  int32_t MultiSampleType = 0;
};

class TzelD3D : public TzelObject {
 public:
  // wnd: the window the device presents to.
  TzelD3D(HWND wnd, const TzelD3DOptions& options);
  ~TzelD3D() override;

  void CreateFont(int32_t height);
  void DrawText(int32_t x, int32_t y, const std::string& text, D3DCOLOR color);
  static DWORD FloatBits(float f);
  void ClearTarget(D3DCOLOR color);
  void GetBackBufferDesc(D3DSURFACE_DESC& desc);
  void SetProjection(float aspect, float zNear, float zFar, float fovY);
  void ResetCamera(float x, float y, float z);
  void UpdateView();

  bool FullScreen = false;
  bool HardwareVertexProcessing = false;
  HRESULT CreateResult = 0;
  int32_t Width = 0, Height = 0;
  int32_t HalfWidth = 0, HalfHeight = 0;
  bool TrueColor = false;
  bool DepthBuffer = false;
  bool StencilBuffer = false;
  int32_t MultiSampleType = 0;
  D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
  IDirect3D9* Direct3D = nullptr;
  D3DPRESENT_PARAMETERS PresentParams{};
  IDirect3DDevice9* D3DDevice = nullptr;
  ID3DXFont* Font = nullptr;
  D3DCAPS9 Caps{};
  uint32_t DemoTime = 0;
  float AspectRatio = 0.0f;
  float TargetBaseX = 0, TargetBaseY = 0, TargetBaseZ = 0;
  float TargetX = 0, TargetY = 0, TargetZ = 0;
  float CameraX = 0, CameraY = 0, CameraZ = 0;
  float CameraPitch = 0, CameraYaw = 0, CameraRoll = 0;
  D3DXMATRIX ProjectionMatrix{};
  D3DXMATRIX ViewMatrix{};

 private:
  void ChooseDepthFormat();
  DWORD ChooseVertexProcessing(bool requireVertexShader20);
  // The second attempt's parameters after a failed CreateDevice.
  void UseFallbackPresentParams(HWND wnd);
};

/*
 * Creates the Direct3D 9 device for a window and adds small drawing and camera helpers. The
 * constructor fills PresentParams, picks the depth format and vertex processing from what the
 * adapter reports, and calls CreateDevice, a second time with other parameters if the first fails.
 * A failure is recorded through SetError and can leave D3DDevice null, which the helpers test for.
 * Camera fields reach the device only when UpdateView runs.
 */
#include "engine/zel_d3d.h"

#include <cstring>

#include "engine/screen_scale.h"
#include "engine/zel_warnings.h"
#include "platform/d3d9/device_report.h"
#include "platform/win32/win32.h"

namespace {

constexpr UINT SdkVersionWithDebugInfo = 0x80000020u;

// Depth formats to try, in order of preference: with stencil first when stencil is wanted.
constexpr D3DFORMAT StencilDepthFormats[] = {D3DFMT_D24S8, D3DFMT_D24FS8, D3DFMT_D24X4S4, D3DFMT_D15S1};
// Some of these carry stencil bits, yet a device that gets its format from this list still reports
// StencilBuffer as false, because ChooseDepthFormat clears the flag before trying it.
constexpr D3DFORMAT PlainDepthFormats[] = {D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D24FS8, D3DFMT_D24X4S4, D3DFMT_D16};

}  // namespace

TzelD3D::TzelD3D(HWND wnd, const TzelD3DOptions& options) {
  FullScreen = options.FullScreen;
  HardwareVertexProcessing = options.HardwareVertexProcessing;
  MultiSampleType = options.MultiSampleType;
  Width = options.Width;
  Height = options.Height;
  HalfWidth = Width / 2;
  HalfHeight = Height / 2;
  TrueColor = options.TrueColor;
  DepthBuffer = options.DepthBuffer;
  StencilBuffer = options.StencilBuffer;
  // A zero height would make the ratio infinite; such a device cannot be made anyway.
  AspectRatio = Height != 0 ? static_cast<float>(Width) / static_cast<float>(Height) : 1.0f;
  DeviceType = D3DDEVTYPE_HAL;
  CreateResult = 0;

  Direct3D = Direct3DCreate9(SdkVersionWithDebugInfo);
  if (Direct3D == nullptr) {
    SetError("D3D create error.");
    return;
  }

  // The zeros matter: in a window the back buffer size stays 0 by 0, which Direct3D 9 takes as the
  // size of the window's client area.
  PresentParams = {};
  PresentParams.Windowed = FullScreen ? FALSE : TRUE;
  PresentParams.hDeviceWindow = wnd;
  PresentParams.EnableAutoDepthStencil = DepthBuffer ? TRUE : FALSE;
  ChooseDepthFormat();

  if (FullScreen) {
    PresentParams.BackBufferWidth = static_cast<UINT>(Width);
    PresentParams.BackBufferHeight = static_cast<UINT>(Height);
    PresentParams.BackBufferFormat = TrueColor ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
    PresentParams.BackBufferCount = 1;
    PresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    PresentParams.FullScreen_RefreshRateInHz = static_cast<UINT>(options.RefreshRate);
  } else {
    PresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    PresentParams.BackBufferFormat = D3DFMT_UNKNOWN;
  }
  // VSync has three states: an unset optional equals neither false nor true, so both tests fail
  // and the interval stays 0, the device's default.
  if (options.VSync == false)
    PresentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  else if (options.VSync == true)
    PresentParams.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
  PresentParams.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(MultiSampleType);

  DWORD behaviour = ChooseVertexProcessing(options.RequireVertexShader20);
  QvTakeDeviceCreateFailure();  // a reason left from an earlier device is not this one's
  CreateResult = Direct3D->CreateDevice(0, DeviceType, wnd, behaviour, &PresentParams, &D3DDevice);
  if (FAILED(CreateResult)) {
    UseFallbackPresentParams(wnd);
    CreateResult = Direct3D->CreateDevice(0, DeviceType, wnd, behaviour, &PresentParams, &D3DDevice);
  }
  if (FAILED(CreateResult)) {
    D3DDevice = nullptr;
    // The program's own words, then the driver's reason when the device gave one.
    const std::string reason = QvTakeDeviceCreateFailure();
    SetError(reason.empty() ? "D3D device create error." : "D3D device create error. " + reason);
    return;
  }

  // The frame-rate text grows with the screen like the logo overlays (10 at 800 x 600).
  CreateFont(ScaledPixels(10, Width, Height));
  if (FAILED(Direct3D->GetDeviceCaps(0, DeviceType, &Caps))) {
    SetError("D3D get device caps error.");
    return;
  }
  if (MultiSampleType != 0) D3DDevice->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
}

// Releases in reverse order of creation, since the font uses the device and the device comes from
// Direct3D. Each pointer may be null, as the constructor can return early.
TzelD3D::~TzelD3D() {
  if (Font) Font->Release();
  Font = nullptr;
  if (D3DDevice) D3DDevice->Release();
  D3DDevice = nullptr;
  if (Direct3D) Direct3D->Release();
  Direct3D = nullptr;
}

// Takes the first format the adapter accepts and turns StencilBuffer from a wish into a result. If
// stencil is wanted and only D24X4S4 passes, that is chosen and the flag stays true; if no stencil
// format passes, the flag becomes false and the plain list decides. Direct3D and DeviceType must
// be set first.
void TzelD3D::ChooseDepthFormat() {
  auto supported = [&](D3DFORMAT format) {
    return SUCCEEDED(Direct3D->CheckDeviceFormat(0, DeviceType, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                                 D3DRTYPE_SURFACE, format));
  };
  bool found = false;
  if (StencilBuffer) {
    for (D3DFORMAT format : StencilDepthFormats) {
      if (supported(format)) {
        PresentParams.AutoDepthStencilFormat = format;
        found = true;
        break;
      }
    }
  }
  StencilBuffer = found;
  if (found) return;
  for (D3DFORMAT format : PlainDepthFormats) {
    if (supported(format)) {
      PresentParams.AutoDepthStencilFormat = format;
      return;
    }
  }
  PresentParams.AutoDepthStencilFormat = D3DFMT_D15S1;  // the last resort is not even tested
}

DWORD TzelD3D::ChooseVertexProcessing(bool requireVertexShader20) {
  if (FAILED(Direct3D->GetDeviceCaps(0, DeviceType, &Caps))) return D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  bool hardware = HardwareVertexProcessing && (Caps.VertexProcessingCaps & D3DVTXPCAPS_DIRECTIONALLIGHTS);
  if (hardware && requireVertexShader20)
    hardware = (Caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) && Caps.VertexShaderVersion >= D3DVS_VERSION(2, 0);
  return hardware ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
}

// In full screen only the back buffer format changes. In a window the parameters are built anew,
// so multisampling is dropped, the size is explicit and the depth buffer has 16 bits.
void TzelD3D::UseFallbackPresentParams(HWND wnd) {
  if (FullScreen) {
    PresentParams.BackBufferFormat = TrueColor ? D3DFMT_R8G8B8 : D3DFMT_X1R5G5B5;
    return;
  }
  const UINT interval = PresentParams.PresentationInterval;  // the viewer's choice holds here too
  PresentParams = {};
  PresentParams.PresentationInterval = interval;
  HDC dc = GetDC(wnd);
  if (dc == nullptr) return;
  PresentParams.Windowed = TRUE;
  PresentParams.hDeviceWindow = wnd;
  PresentParams.BackBufferWidth = static_cast<UINT>(Width);
  PresentParams.BackBufferHeight = static_cast<UINT>(Height);
  PresentParams.BackBufferFormat = GetDeviceCaps(dc, BITSPIXEL) == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
  PresentParams.BackBufferCount = 1;
  PresentParams.EnableAutoDepthStencil = TRUE;
  PresentParams.AutoDepthStencilFormat = D3DFMT_D16;
  PresentParams.SwapEffect = D3DSWAPEFFECT_FLIP;
  ReleaseDC(wnd, dc);
}

// May be called again to change the size, as the old font is released first. A failure leaves Font
// null and DrawText silent, without marking the wrapper as failed.
void TzelD3D::CreateFont(int32_t height) {
  if (Font) Font->Release();
  Font = nullptr;
  D3DXFONT_DESCA desc{};
  desc.Height = height;
  desc.CharSet = 1;  // DEFAULT_CHARSET
  std::strncpy(desc.FaceName, "MS Sans Seriff", sizeof desc.FaceName - 1);
  if (D3DDevice == nullptr || FAILED(D3DXCreateFontIndirectA(D3DDevice, &desc, &Font))) {
    Font = nullptr;
    // Only the frame-rate text uses it; the demo plays on without.
    if (D3DDevice != nullptr)
      ShowWarning("font", desc.FaceName, "no font file could be found or read for the frame-rate text");
  }
}

void TzelD3D::DrawText(int32_t x, int32_t y, const std::string& text, D3DCOLOR color) {
  if (Font == nullptr) return;
  RECT rect{x, y, Width, Height};
  Font->DrawTextA(nullptr, text.c_str(), -1, &rect, 0, color);
}

// Direct3D render states take a DWORD even where the value is a float, so the bits must pass
// unconverted: 1.0f gives 0x3F800000, not 1.
DWORD TzelD3D::FloatBits(float f) {
  // A copy rather than std::bit_cast, which the web build's C++ library lacks.
  DWORD bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

void TzelD3D::ClearTarget(D3DCOLOR color) {
  if (D3DDevice) D3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0);
}

// Leaves desc untouched when the back buffer cannot be had. GetBackBuffer adds a reference, which
// has to be released again here.
void TzelD3D::GetBackBufferDesc(D3DSURFACE_DESC& desc) {
  IDirect3DSurface9* surface = nullptr;
  if (D3DDevice == nullptr || FAILED(D3DDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)) || !surface)
    return;
  surface->GetDesc(&desc);
  surface->Release();
}

void TzelD3D::SetProjection(float aspect, float zNear, float zFar, float fovY) {
  D3DXMatrixPerspectiveFovLH(&ProjectionMatrix, fovY, aspect, zNear, zFar);
  if (D3DDevice) D3DDevice->SetTransform(D3DTS_PROJECTION, &ProjectionMatrix);
}

void TzelD3D::ResetCamera(float x, float y, float z) {
  CameraX = x;
  CameraY = y;
  CameraZ = z;
  TargetX = TargetY = TargetZ = 0.0f;
  TargetBaseX = TargetBaseY = TargetBaseZ = 0.0f;
  CameraPitch = CameraYaw = CameraRoll = 0.0f;
}

void TzelD3D::UpdateView() {
  D3DXVECTOR3 eye(CameraX, CameraY, CameraZ);
  D3DXVECTOR3 at(TargetX, TargetY, TargetZ);
  D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  D3DXMatrixLookAtLH(&ViewMatrix, &eye, &at, &up);
  if (CameraYaw != 0.0f || CameraPitch != 0.0f || CameraRoll != 0.0f) {
    D3DXMATRIX rotation;
    D3DXMatrixRotationYawPitchRoll(&rotation, CameraYaw, CameraPitch, CameraRoll);
    // With row vectors the left factor acts first: the world is turned about its origin by the
    // three angles, then seen from the eye.
    ViewMatrix = rotation * ViewMatrix;
  }
  if (D3DDevice) D3DDevice->SetTransform(D3DTS_VIEW, &ViewMatrix);
}

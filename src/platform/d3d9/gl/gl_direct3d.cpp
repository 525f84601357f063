// The Direct3D object of the OpenGL backend: adapter modes, format checks, capabilities and
// device creation.
#include <SDL2/SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/d3d9/device_report.h"
#include "platform/d3d9/gl/gl_device.h"
#include "platform/d3d9/gl/gl_device_impl.h"
#include "platform/d3d9/gl/gl_formats.h"
#include "platform/d3d9/ref_counted.h"

// What an OpenGL 3.3 core context offers, in the terms of the device interface.
void QvFillGlCaps(D3DCAPS9* caps) {
  *caps = {};
  caps->DeviceType = D3DDEVTYPE_HAL;
  caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  caps->ZCmpCaps = caps->AlphaCmpCaps = 0xFF;
  caps->SrcBlendCaps = caps->DestBlendCaps = 0x1FFF;
  caps->TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP;
  caps->TextureFilterCaps = caps->CubeTextureFilterCaps = 0x03030300;
  caps->TextureAddressCaps = 0x1F;
  // Before a device exists: what every OpenGL 3.3 driver we know takes. A device reports its
  // driver's own limit (GL_MAX_TEXTURE_SIZE).
  caps->MaxTextureWidth = caps->MaxTextureHeight = 8192;
  // The same constant bounds the backend's loops over texture units, so the reported limit and the
  // units served change together.
  caps->MaxTextureBlendStages = caps->MaxSimultaneousTextures = QvMaxTextureStages;
  caps->VertexProcessingCaps =
      D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 | D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_LOCALVIEWER;
  caps->MaxActiveLights = 8;
  caps->MaxPointSize = 256.0f;
  caps->MaxPrimitiveCount = 0xFFFFF;
  caps->MaxVertexIndex = 0xFFFFFF;
  caps->MaxStreams = 1;
  caps->MaxStreamStride = 255;
  caps->VertexShaderVersion = D3DVS_VERSION(2, 0);
  caps->MaxVertexShaderConst = 256;
  caps->PixelShaderVersion = D3DPS_VERSION(2, 0);
}

namespace {

// "back buffer ... limit" as a sentence of its own, to follow the program's message.
std::string AsSentence(std::string text) {
  // Only an ASCII letter is raised and a final full stop is not doubled: "back buffer too large"
  // becomes "Back buffer too large.", and an empty text stays empty.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

// Serves adapter 0 alone. It is reference counted with a private destructor, so Release ends its
// life, and SDL's video subsystem is started only when a display query first needs it.
class QvGlDirect3D final : public QvRefCounted<IDirect3D9> {
 public:
  UINT GetAdapterCount() override { return 1; }

  UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override {
    return adapter == 0 ? static_cast<UINT>(Modes(format).size()) : 0;
  }

  HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override {
    if (adapter != 0 || out == nullptr) return D3DERR_INVALIDCALL;
    // The list is built again on each call, so an index is good only while the display's modes
    // match those that were counted.
    const std::vector<D3DDISPLAYMODE> modes = Modes(format);
    if (mode >= modes.size()) return D3DERR_INVALIDCALL;
    *out = modes[mode];
    return D3D_OK;
  }

  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
    if (adapter != 0 || mode == nullptr) return D3DERR_INVALIDCALL;
    // SDL answers display queries only once its video subsystem is up, and a program may ask for
    // modes before it has made a window.
    VideoUp();
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return D3DERR_NOTAVAILABLE;
    *mode = {static_cast<UINT>(desktop.w), static_cast<UINT>(desktop.h), static_cast<UINT>(desktop.refresh_rate),
             D3DFMT_X8R8G8B8};
    return D3D_OK;
  }

  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage, D3DRESOURCETYPE,
                            D3DFORMAT check) override {
    if (adapter != 0) return D3DERR_INVALIDCALL;
    // Depth usage has to be answered before the lookup below: QvGlFormatOf knows colour formats
    // only and would refuse every depth format.
    if (usage & D3DUSAGE_DEPTHSTENCIL) {
      // The depth buffer is always 24-bit depth with 8 stencil bits.
      return (check == D3DFMT_D24S8 || check == D3DFMT_D24X8 || check == D3DFMT_D16) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    // Filled only to learn whether a mapping exists; the contents are dropped.
    QvGlFormat gl;
    if (!QvGlFormatOf(check, &gl)) return D3DERR_NOTAVAILABLE;
    // A format may be fit for textures and still be refused as a target: D3DFMT_R5G6B5 passes
    // without the render-target usage and fails with it.
    if ((usage & D3DUSAGE_RENDERTARGET) && check != D3DFMT_A8R8G8B8 && check != D3DFMT_X8R8G8B8) {
      return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
  }

  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE, D3DCAPS9* caps) override {
    if (adapter != 0 || caps == nullptr) return D3DERR_INVALIDCALL;
    QvFillGlCaps(caps);
    return D3D_OK;
  }

  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE, HWND focusWindow, DWORD, D3DPRESENT_PARAMETERS* params,
                       IDirect3DDevice9** device) override {
    // Checked on its own first, because the pointer is cleared next; every later failure then
    // leaves the caller with null instead of a stale device.
    if (device == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != 0 || params == nullptr) return D3DERR_INVALIDCALL;
    // The window named in the parameters wins; the focus window is the fallback.
    const HWND window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
    auto* created = new QvGlDevice();
    std::string error;
    if (!created->Init(window, params, &error)) {
      // Said once, with the program's own message, by whoever shows the failure.
      QvNoteDeviceCreateFailure(AsSentence(error));
      // Init can fail half way, so the device is given up through its reference count like any
      // other, and the caller never sees it.
      created->Release();
      return D3DERR_NOTAVAILABLE;
    }
    *device = created;
    return D3D_OK;
  }

 private:
  ~QvGlDirect3D() override {
    // SDL counts the starts of a subsystem. Quitting one that this object did not start would take
    // away the program's own.
    if (startedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void VideoUp() {
    // Does nothing when video is already running, whoever started it. After a failed start the
    // flag stays false, and the next query tries again.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) startedVideo_ = true;
  }

  // The display modes of display 0 with the colour depth of the format, largest first.
  std::vector<D3DDISPLAYMODE> Modes(D3DFORMAT format) {
    std::vector<D3DDISPLAYMODE> modes;
    VideoUp();
    // The two 16-bit formats select 16-bit modes; any other format, known or not, selects 32-bit
    // ones.
    const int wantBits = format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 ? 16 : 32;
    // Negative on failure, which skips the loop and yields an empty list.
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode m{};
      if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
      // SDL counts only the bits that carry colour, so a mode with an unused fourth byte says 24
      // and has to be raised to 32 to match.
      const int bits = SDL_BITSPERPIXEL(m.format) == 24 ? 32 : static_cast<int>(SDL_BITSPERPIXEL(m.format));
      // A display with a single mode keeps it whatever its depth, since the list would otherwise
      // be empty: one 32-bit mode is still returned for D3DFMT_R5G6B5.
      if (bits != wantBits && count > 1) continue;
      // The entry carries the requested format, not the mode's own. Modes that differ only in
      // refresh rate stay separate entries.
      modes.push_back({static_cast<UINT>(m.w), static_cast<UINT>(m.h), static_cast<UINT>(m.refresh_rate), format});
    }
    return modes;
  }

  bool startedVideo_ = false;
};

}  // namespace

IDirect3D9* QvCreateGLDirect3D() { return new QvGlDirect3D(); }

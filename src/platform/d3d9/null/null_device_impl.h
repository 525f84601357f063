// The device of the null backend: records every call and keeps the state it was given.
#pragma once

#include <array>
#include <map>
#include <utility>

#include "platform/d3d9/async_readback.h"
#include "platform/d3d9/null/null_resources.h"

namespace qvnull {

// The count, id and kind come from Counted, so AddRef and Release end up in NullObject.
// IQvAsyncReadback is a second base beside it with its own part of the object, so getting there
// from an IDirect3DDevice9 pointer takes a dynamic_cast, not a reinterpreting one. Objects are
// held as raw pointers, so the references they stand for have to be counted by hand.
class NullDevice : public Counted<IDirect3DDevice9>, public IQvAsyncReadback {
 public:
  // CreateDevice runs FillDefaults on the parameters first, so a windowed device starts with a
  // non-zero back buffer size. The capabilities already carry the requested device type and
  // adapter number. The mode is the desktop's when windowed, and is built from the back buffer
  // size, refresh rate and format when full screen.
  NullDevice(const D3DPRESENT_PARAMETERS& params, const D3DCAPS9& caps, const D3DDISPLAYMODE& mode);

  HRESULT TestCooperativeLevel() override;
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
  HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
  BOOL ShowCursor(BOOL show) override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
  HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow, const void* dirtyRegion) override;
  HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;

  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture9** texture, void** sharedHandle) override;
  HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DCubeTexture9** texture, void** sharedHandle) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                             void** sharedHandle) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                            void** sharedHandle) override;
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** surface, void** sharedHandle) override;
  HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) override;
  HRESULT GetRenderTargetDataAsync(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) override;  // IQvAsyncReadback
  HRESULT CollectRenderTargetData(IDirect3DSurface9* destSurface, void* bits, INT pitch) override;

  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;

  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(DWORD count, const void* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
  HRESULT SetMaterial(const D3DMATERIAL9* material) override;
  HRESULT GetMaterial(D3DMATERIAL9* material) override;
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
  HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  HRESULT GetLightEnable(DWORD index, BOOL* enable) override;

  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
  HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;

  HRESULT SetFVF(DWORD fvf) override;
  HRESULT GetFVF(DWORD* fvf) override;
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
  HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
  HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override;

  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex, UINT numVertices,
                               UINT startIndex, UINT primitiveCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                          UINT vertexStride) override;

  HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
  HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
  HRESULT SetVertexShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) override;
  HRESULT GetVertexShaderConstantF(UINT startRegister, float* data, UINT vector4fCount) override;
  HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
  HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
  HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) override;
  HRESULT GetPixelShaderConstantF(UINT startRegister, float* data, UINT vector4fCount) override;

 protected:
  // Runs once, when DoRelease takes the count to 0. The shell stays in the graveyard after that,
  // so held references have to be dropped here; left to the destructor, the bound objects would
  // stay in the live counters.
  void Free() override;

 private:
  // These limits size the arrays below, and std::array does not check an index given in brackets.
  // An index from a caller has to be compared first: stage 15 is the last slot, stage 16 lies past
  // the end.
  static constexpr DWORD MaxStages = 16;
  static constexpr DWORD MaxStreams = 16;
  static constexpr DWORD MaxRenderTargets = 4;
  // Counted in registers of four floats, not in single floats.
  static constexpr UINT VertexConstants = 256;
  static constexpr UINT PixelConstants = 224;

  // Offset and stride belong to the binding, not to the buffer, so one buffer can sit in two
  // streams with different values. The defaults, a null buffer and zeros, describe an unbound
  // stream.
  struct Stream {
    IDirect3DVertexBuffer9* buffer = nullptr;
    UINT offset = 0;
    UINT stride = 0;
  };

  void MakeSwapChain();
  HRESULT CopyRenderTarget(const char* call, IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface);
  void ReleaseBindings();
  // Derived from params_ at each call instead of being stored, so the answer follows the
  // parameters when they are replaced.
  bool HasDepth() const { return params_.EnableAutoDepthStencil != 0; }

  D3DPRESENT_PARAMETERS params_;
  D3DCAPS9 caps_;
  D3DDISPLAYMODE mode_;
  OwnSurface* backBuffer_ = nullptr;  // one reference held by the device
  bool inScene_ = false;
  BOOL cursorShown_ = FALSE;

  // Keyed by the raw state number. A missing entry means the state was never set, which differs
  // from a stored 0, so a lookup must not create entries by using brackets on an absent key.
  std::map<DWORD, DWORD> renderStates_;
  // The key is the stage first, then the state type, so the same type on stages 0 and 1 makes two
  // separate entries.
  std::map<std::pair<DWORD, DWORD>, DWORD> stageStates_;
  std::map<std::pair<DWORD, DWORD>, DWORD> samplerStates_;
  std::map<DWORD, D3DMATRIX> transforms_;
  D3DVIEWPORT9 viewport_{};
  D3DMATERIAL9 material_{};
  std::map<DWORD, D3DLIGHT9> lights_;
  // Kept apart from the description in lights_, though both use the light's index: either entry
  // can exist without the other.
  std::map<DWORD, BOOL> lightEnabled_;
  // The empty braces make each slot null, so a slot can be tested before anything was bound to it.
  std::array<IDirect3DBaseTexture9*, MaxStages> textures_{};
  std::array<Stream, MaxStreams> streams_{};
  IDirect3DIndexBuffer9* indices_ = nullptr;
  DWORD fvf_ = 0;
  IDirect3DVertexShader9* vertexShader_ = nullptr;
  IDirect3DPixelShader9* pixelShader_ = nullptr;
  std::array<IDirect3DSurface9*, MaxRenderTargets> renderTargets_{};
  // 256 registers make 1024 floats, and register 10 starts at float 40. A range of 6 registers
  // from 250 ends exactly at the last float; 7 would run past it.
  std::array<float, VertexConstants * 4> vertexConstants_{};
  std::array<float, PixelConstants * 4> pixelConstants_{};
};

}  // namespace qvnull

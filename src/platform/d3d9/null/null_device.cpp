/*
 * Models a Direct3D 9 device without drawing: it checks arguments, remembers state and bindings,
 * and reports calls to the shared control. The methods follow one path: work out whether the
 * arguments are valid, pass that verdict to Log, then act on what Log returns, because a test may
 * have forced a failure there. State that was not set is read back from default tables, so
 * clearing a map is enough to restore its defaults. Bound objects are held by reference count
 * through Hold and given out through HandOut. Draws need an open scene and bound buffers, or
 * vertex data passed in the call.
 */
#include <algorithm>
#include <cstring>

#include "platform/d3d9/device_defaults.h"
#include "platform/d3d9/device_report.h"
#include "platform/d3d9/null/null_args.h"
#include "platform/d3d9/null/null_device_impl.h"
#include "platform/d3d9/shader_blob.h"

namespace qvnull {

namespace {

// `normal` is the answer the device would give by itself. The returned value can differ from it,
// so callers must test the return value before they change state or write to an out pointer.
HRESULT Log(const std::string& name, std::vector<QvNullArg> args, HRESULT normal = D3D_OK) {
  return QvNull().Record(name, std::move(args), normal);
}

// Replaces a held reference: the new one is added before the old one goes.
template <typename T>
void Hold(T*& slot, T* object) {
  // Binding the object that is already bound depends on this order. If the slot holds its last
  // reference, the count goes 1, 2, 1; releasing first would destroy the object and then store a
  // dead pointer.
  if (object) object->AddRef();
  if (slot) slot->Release();
  slot = object;
}

// The caller gets a reference of its own and must release it. An empty slot is no error: `*out`
// becomes null and the result is still D3D_OK. Callers check `out` before they come here.
template <typename T>
HRESULT HandOut(T* held, T** out) {
  *out = held;
  if (held) held->AddRef();
  return D3D_OK;
}

// Ten triangles take 30 vertices as a list but 12 as a strip or fan, where each one after the
// first adds a single vertex. The draw calls use the number only to refuse a type that is not
// listed, which gives 0.
UINT VerticesPerPrimitive(D3DPRIMITIVETYPE type, UINT count) {
  switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return count * 2;
    case D3DPT_LINESTRIP: return count + 1;
    case D3DPT_TRIANGLELIST: return count * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return count + 2;
    default: return 0;
  }
}

// The vertex and pixel shader calls differ only in their stage, their slot and the size
// of their constant file; these do the work for both.

// Makes a shader object from a packed shader of the wanted stage; other words are refused.
template <typename Shader>
HRESULT CreateShader(const char* call, QvShaderStage wanted, QvNullKind kind, const DWORD* function,
                     Shader** shader) {
  QvShaderStage stage{};
  std::string source;
  // The order matters: the pointers are tested before the words are read, and `stage` means
  // something only once unpacking has succeeded. A pixel shader handed to CreateVertexShader
  // unpacks well but fails the last test.
  bool ok = shader && function && QvUnpackShader(function, 0, &stage, &source) && stage == wanted;
  HRESULT hr = Log(call, {Ptr(function), Ptr(shader)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
  // The object is made after logging, so a forced failure creates nothing, leaves `*shader` alone
  // and does not disturb the live counts.
  if (SUCCEEDED(hr)) *shader = MakeObject<NullShader<Shader>>(kind, source);
  return hr;
}

template <typename Shader>
HRESULT SetShader(const char* call, Shader*& slot, Shader* shader) {
  // A null shader is accepted and empties the slot.
  HRESULT hr = Log(call, {Obj(shader)});
  if (SUCCEEDED(hr)) Hold(slot, shader);
  return hr;
}

template <typename Shader>
HRESULT GetShader(const char* call, Shader* held, Shader** shader) {
  HRESULT hr = Log(call, {Ptr(shader)}, shader ? D3D_OK : D3DERR_INVALIDCALL);
  return FAILED(hr) ? hr : HandOut(held, shader);
}

// A constant file holds registers of four floats; a range past its end is refused whole.
template <size_t Floats4>
bool ConstantRangeOk(const float* data, UINT startRegister, UINT vector4fCount) {
  // The size comes from the array type, so the vertex and pixel files each get their own limit. A
  // file of 1024 floats has 256 registers.
  constexpr UINT registers = static_cast<UINT>(Floats4 / 4);
  // Subtracting avoids a sum that could wrap. With 256 registers, start 250 takes a count of 6 but
  // not 7; a count of 0xFFFFFFFF added to 250 would wrap to 249 and seem to fit. The test of
  // `startRegister` must come first, or the subtraction itself could wrap.
  return data && startRegister <= registers && vector4fCount <= registers - startRegister;
}

template <size_t Floats4>
HRESULT SetConstants(const char* call, std::array<float, Floats4>& file, UINT startRegister, const float* data,
                     UINT vector4fCount) {
  bool ok = ConstantRangeOk<Floats4>(data, startRegister, vector4fCount);
  // The floats are read for the log only when the range is good. Otherwise `data` may be null or
  // shorter than the count says, so just the pointer is logged.
  HRESULT hr = Log(call, {U(startRegister), ok ? Floats(data, vector4fCount * 4) : Ptr(data), U(vector4fCount)},
                   ok ? D3D_OK : D3DERR_INVALIDCALL);
  // Registers become float positions by a factor of four: start 5 with count 2 copies 8 floats to
  // positions 20 to 27.
  if (SUCCEEDED(hr)) std::copy_n(data, vector4fCount * 4, file.begin() + startRegister * 4);
  return hr;
}

template <size_t Floats4>
HRESULT GetConstants(const char* call, const std::array<float, Floats4>& file, UINT startRegister, float* data,
                     UINT vector4fCount) {
  bool ok = ConstantRangeOk<Floats4>(data, startRegister, vector4fCount);
  HRESULT hr = Log(call, {U(startRegister), Ptr(data), U(vector4fCount)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
  if (SUCCEEDED(hr)) std::copy_n(file.begin() + startRegister * 4, vector4fCount * 4, data);
  return hr;
}

}  // namespace

NullDevice::NullDevice(const D3DPRESENT_PARAMETERS& params, const D3DCAPS9& caps, const D3DDISPLAYMODE& mode)
    : Counted(QvNullKind::Device), params_(params), caps_(caps), mode_(mode) {
  MakeSwapChain();
}

// Overwrites `backBuffer_` without releasing it, so the caller must have dropped the old one, and
// `params_` must already hold the new size and format. Afterwards the back buffer has two
// references from the device: one as `backBuffer_`, one as render target 0.
void NullDevice::MakeSwapChain() {
  D3DSURFACE_DESC desc{params_.BackBufferFormat, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                       params_.MultiSampleType, params_.MultiSampleQuality, params_.BackBufferWidth,
                       params_.BackBufferHeight};
  backBuffer_ = MakeObject<OwnSurface>(desc, false);
  Hold<IDirect3DSurface9>(renderTargets_[0], backBuffer_);
  viewport_ = D3DVIEWPORT9{0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
}

// Hold leaves null in each slot, so running this twice releases nothing twice. The type is spelled
// out because it cannot be deduced from nullptr.
void NullDevice::ReleaseBindings() {
  for (auto& texture : textures_) Hold<IDirect3DBaseTexture9>(texture, nullptr);
  for (auto& stream : streams_) Hold<IDirect3DVertexBuffer9>(stream.buffer, nullptr);
  Hold<IDirect3DIndexBuffer9>(indices_, nullptr);
  Hold<IDirect3DVertexShader9>(vertexShader_, nullptr);
  Hold<IDirect3DPixelShader9>(pixelShader_, nullptr);
  for (auto& target : renderTargets_) Hold<IDirect3DSurface9>(target, nullptr);
}

// ReleaseBindings gives up the render target's reference to the back buffer, and the release here
// gives up the device's own. A surface that a caller still holds from GetBackBuffer lives on.
void NullDevice::Free() {
  ReleaseBindings();
  if (backBuffer_) backBuffer_->Release();
  backBuffer_ = nullptr;
}

// The state is set from outside on the shared control. Lost means Reset would be refused too;
// NotReset means Reset can now succeed.
HRESULT NullDevice::TestCooperativeLevel() {
  HRESULT normal = D3D_OK;
  if (QvNull().deviceState == QvNullDeviceState::Lost) normal = D3DERR_DEVICELOST;
  if (QvNull().deviceState == QvNullDeviceState::NotReset) normal = D3DERR_DEVICENOTRESET;
  return Log("TestCooperativeLevel", {}, normal);
}

HRESULT NullDevice::GetDeviceCaps(D3DCAPS9* caps) {
  HRESULT hr = Log("GetDeviceCaps", {Ptr(caps)}, caps ? D3D_OK : D3DERR_INVALIDCALL);
  if (SUCCEEDED(hr)) *caps = caps_;
  return hr;
}

// There is one swap chain, number 0. The mode is the one given at construction, and Reset does not
// change it.
HRESULT NullDevice::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
  HRESULT hr = Log("GetDisplayMode", {U(swapChain), Ptr(mode)}, mode && swapChain == 0 ? D3D_OK : D3DERR_INVALIDCALL);
  if (SUCCEEDED(hr)) *mode = mode_;
  return hr;
}

BOOL NullDevice::ShowCursor(BOOL show) {
  // This call returns the earlier state rather than an HRESULT, so the result of the log is
  // dropped and a forced failure does not stop the change.
  Log("ShowCursor", {I(show)});
  BOOL previous = cursorShown_;
  cursorShown_ = show ? TRUE : FALSE;
  return previous;
}

// A null argument or a lost device is refused before anything is touched, so a failed Reset leaves
// bindings and states as they were. From NotReset or Operational it goes through.
HRESULT NullDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  HRESULT normal = D3D_OK;
  if (params == nullptr) normal = D3DERR_INVALIDCALL;
  else if (QvNull().deviceState == QvNullDeviceState::Lost) normal = D3DERR_DEVICELOST;
  HRESULT hr = Log("Reset", {PresentParams(params)}, normal);
  if (FAILED(hr)) return hr;
  // A reset device starts over from the defaults, like a new one.
  ReleaseBindings();
  if (backBuffer_) backBuffer_->Release();
  // The copy has to come before MakeSwapChain, which takes the back buffer's size and format from
  // `params_`.
  params_ = *params;
  // Emptying the maps restores the defaults because the getters fall back on them for a missing
  // key. For lights it means that GetLight refuses an index until it is set or enabled again.
  renderStates_.clear();
  stageStates_.clear();
  samplerStates_.clear();
  transforms_.clear();
  lights_.clear();
  lightEnabled_.clear();
  material_ = {};
  fvf_ = 0;
  inScene_ = false;
  MakeSwapChain();
  // Ends the cycle a test plays through: Lost, then NotReset, then a successful Reset, after which
  // TestCooperativeLevel and Present answer D3D_OK again.
  QvNull().deviceState = QvNullDeviceState::Operational;
  return hr;
}

HRESULT NullDevice::Present(const RECT* source, const RECT* dest, HWND overrideWindow, const void* dirtyRegion) {
  // NotReset also answers D3DERR_DEVICELOST here; TestCooperativeLevel is the call that tells the
  // two states apart.
  HRESULT normal = QvNull().deviceState == QvNullDeviceState::Operational ? D3D_OK : D3DERR_DEVICELOST;
  QvNoteFrameDeviceCounts({});  // nothing went to a driver
  return Log("Present", {Rect(source), Rect(dest), Ptr(overrideWindow), Ptr(dirtyRegion)}, normal);
}

HRESULT NullDevice::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) {
  // A single back buffer is modelled, so index 1 is refused whatever the present parameters asked
  // for.
  bool ok = surface && swapChain == 0 && index == 0 && type == D3DBACKBUFFER_TYPE_MONO;
  HRESULT hr = Log("GetBackBuffer", {U(swapChain), U(index), U(type), Ptr(surface)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
  if (FAILED(hr)) return hr;
  return HandOut<IDirect3DSurface9>(backBuffer_, surface);
}

HRESULT NullDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture9** texture, void** sharedHandle) {
  // A format for which BytesPerPixel gives 0 is refused, as is a render target outside the default
  // pool. `levels` and `sharedHandle` take no part in the check.
  bool ok = texture && width > 0 && height > 0 && BytesPerPixel(format) > 0 &&
            (!(usage & D3DUSAGE_RENDERTARGET) || pool == D3DPOOL_DEFAULT);
  HRESULT hr = Log("CreateTexture", {U(width), U(height), U(levels), U(usage), U(format), U(pool), Ptr(texture), Ptr(sharedHandle)},
                   ok ? D3D_OK : D3DERR_INVALIDCALL);
  if (FAILED(hr)) return hr;
  *texture = MakeObject<NullTexture>(width, height, levels, usage, format, pool);
  return hr;
}

HRESULT NullDevice::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DCubeTexture9** texture, void** sharedHandle) {
  // The cube map bit comes from the caps the device was built with, so a test can model hardware
  // without cube maps by clearing it in the adapter.
  bool ok = texture && edge > 0 && BytesPerPixel(format) > 0 && (caps_.TextureCaps & D3DPTEXTURECAPS_CUBEMAP);
  HRESULT hr = Log("CreateCubeTexture", {U(edge), U(levels), U(usage), U(format), U(pool), Ptr(texture), Ptr(sharedHandle)},
                   ok ? D3D_OK : D3DERR_INVALIDCALL);
  if (FAILED(hr)) return hr;
  *texture = MakeObject<NullCubeTexture>(edge, levels, usage, format, pool);
  return hr;
}

HRESULT NullDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                                       void** sharedHandle) {
  // Length is the only thing checked besides the out pointer; usage, vertex format and pool are
  // passed on as given.
  bool ok = buffer && length > 0;
  HRESULT hr = Log("CreateVertexBuffer", {U(length), U(usage), U(fvf), U(pool), Ptr(buffer), Ptr(sharedHandle)},
                   ok ? D3D_OK : D3DERR_INVALIDCALL);
  if (FAILED(hr)) return hr;
  *buffer = MakeObject<NullVertexBuffer>(length, usage, fvf, pool);
  return hr;
}

HRESULT NullDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** buffer, void** sharedHandle) {
  // Index buffers come in two element sizes, 16 and 32 bits, and another format is refused here
  // rather than at the draw.
  bool ok = buffer && length > 0 && (format == D3DFMT_INDEX16 || format == D3DFMT_INDEX32);
  HRESULT hr = Log("CreateIndexBuffer", {U(length), U(usage), U(format), U(pool), Ptr(buffer), Ptr(sharedHandle)},
                   ok ? D3D_OK : D3DERR_INVALIDCALL);
  if (FAILED(hr)) return hr;
  *buffer = MakeObject<NullIndexBuffer>(length, usage, format, pool);
  return hr;
}

HRESULT NullDevice::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DSurface9** surface, void** sharedHandle) {
  // The managed pool is refused for plain surfaces. The surface is made with usage 0, so
  // SetRenderTarget will not take it, but one in system memory can receive a render target's
  // pixels.
  bool ok = surface && width > 0 && height > 0 && BytesPerPixel(format) > 0 && pool != D3DPOOL_MANAGED;
  HRESULT hr = Log("CreateOffscreenPlainSurface", {U(width), U(height), U(format), U(pool), Ptr(surface), Ptr(sharedHandle)},
                   ok ? D3D_OK : D3DERR_INVALIDCALL);
  if (FAILED(hr)) return hr;
  *surface = MakeObject<OwnSurface>(D3DSURFACE_DESC{format, D3DRTYPE_SURFACE, 0, pool, 0, 0, width, height}, true);
  return hr;
}

// Both ways of reading a frame end here and differ in the name they log.
HRESULT NullDevice::CopyRenderTarget(const char* call, IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) {
  Storage* from = PixelsOf(renderTarget);
  Storage* to = PixelsOf(destSurface);
  // Size and format must match exactly because the pixels are copied as one block, with no scaling
  // or conversion. The destination must be in system memory, where the caller can read it.
  bool ok = from && to && from->Desc().Width == to->Desc().Width && from->Desc().Height == to->Desc().Height &&
            from->Desc().Format == to->Desc().Format && to->Desc().Pool == D3DPOOL_SYSTEMMEM;
  HRESULT hr = Log(call, {Obj(renderTarget), Obj(destSurface)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
  if (SUCCEEDED(hr)) to->Bits() = from->Bits();
  return hr;
}

HRESULT NullDevice::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) {
  return CopyRenderTarget("GetRenderTargetData", renderTarget, destSurface);
}

// Nothing renders here, so the copy is done before the call returns; the call is recorded
// under its own name so that tests see which way a frame was read.
HRESULT NullDevice::GetRenderTargetDataAsync(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) {
  return CopyRenderTarget("GetRenderTargetDataAsync", renderTarget, destSurface);
}

// The copy was made at once: collecting hands on what the surface holds.
HRESULT NullDevice::CollectRenderTargetData(IDirect3DSurface9* destSurface, void* bits, INT pitch) {
  D3DSURFACE_DESC desc{};
  // GetDesc runs inside the condition, so `desc` is filled before the pitch is compared with it.
  // At four bytes a pixel, a surface 640 wide needs a pitch of at least 2560; a negative pitch is
  // refused.
  const bool ok = destSurface != nullptr && bits != nullptr && SUCCEEDED(destSurface->GetDesc(&desc)) &&
                  pitch >= static_cast<INT>(desc.Width) * 4;
  HRESULT hr = Log("CollectRenderTargetData", {Obj(destSurface), Ptr(bits), I(pitch)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
  if (FAILED(hr)) return hr;
  D3DLOCKED_RECT locked{};
  if (FAILED(destSurface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return D3DERR_INVALIDCALL;
  // Rows are copied one at a time because the two pitches may differ. Bytes beyond the pixels of a
  // row in the caller's buffer are left alone.
  for (UINT y = 0; y < desc.Height; ++y)
    std::memcpy(static_cast<uint8_t*>(bits) + static_cast<size_t>(y) * pitch,
                static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch, desc.Width * 4u);
  destSurface->UnlockRect();
  return hr;
}

HRESULT NullDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  Storage* pixels = PixelsOf(surface);
  // Target 0 cannot be emptied, while the others accept null. The viewport step below relies on
  // this: for index 0 a good call has a surface, and so `pixels` is not null. The surface must
  // also have been made with render target usage.
  bool ok = index < MaxRenderTargets && (index > 0 || surface) &&
            (surface == nullptr || (pixels && (pixels->Desc().Usage & D3DUSAGE_RENDERTARGET)));
  HRESULT hr = Log("SetRenderTarget", {U(index), Obj(surface)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
  if (FAILED(hr)) return hr;
  Hold(renderTargets_[index], surface);
  // A new first target resets the viewport to the whole target.
  if (index == 0) viewport_ = D3DVIEWPORT9{0, 0, pixels->Desc().Width, pixels->Desc().Height, 0.0f, 1.0f};
  return hr;
}

HRESULT NullDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  bool ok = surface && index < MaxRenderTargets && renderTargets_[index];
  // An empty slot answers D3DERR_NOTFOUND, so a caller can tell an unused target from a bad index
  // or a null out pointer, which give D3DERR_INVALIDCALL.
  HRESULT hr = Log("GetRenderTarget", {U(index), Ptr(surface)}, ok ? D3D_OK : (index < MaxRenderTargets && surface ? D3DERR_NOTFOUND : D3DERR_INVALIDCALL));
  if (FAILED(hr)) return hr;
  return HandOut(renderTargets_[index], surface);
}

HRESULT NullDevice::BeginScene() {
  // Scenes do not nest: a second BeginScene without an EndScene is refused and leaves the first
  // one open. The draw calls look at the same flag.
  HRESULT hr = Log("BeginScene", {}, inScene_ ? D3DERR_INVALIDCALL : D3D_OK);
  if (SUCCEEDED(hr)) inScene_ = true;
  return hr;
}

HRESULT NullDevice::EndScene() {
  HRESULT hr = Log("EndScene", {}, inScene_ ? D3D_OK : D3DERR_INVALIDCALL);
  if (SUCCEEDED(hr)) inScene_ = false;
  return hr;
}

HRESULT NullDevice::Clear(DWORD count, const void* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  // A null `rects` is accepted with a count of 0, which means the whole target. Clearing depth
  // needs a depth buffer, and clearing stencil also needs a depth format with stencil bits. A good
  // call is logged but changes no pixels.
  bool ok = (count == 0 || rects) && flags != 0 && (!(flags & D3DCLEAR_ZBUFFER) || HasDepth()) &&
            (!(flags & D3DCLEAR_STENCIL) || (HasDepth() && HasStencil(params_.AutoDepthStencilFormat)));
  return Log("Clear", {U(count), Ptr(rects), U(flags), Color(color), F(z), U(stencil)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
}

HRESULT NullDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  // The argument is turned into text before the result is known, so Matrix must cope with null;
  // the same goes for the helpers used by the other setters.
  HRESULT hr = Log("SetTransform", {U(state), Matrix(matrix)}, matrix ? D3D_OK : D3DERR_INVALIDCALL);
  if (SUCCEEDED(hr)) transforms_[state] = *matrix;
  return hr;
}

HRESULT NullDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  HRESULT hr = Log("GetTransform", {U(state), Ptr(matrix)}, matrix ? D3D_OK : D3DERR_INVALIDCALL);
  if (FAILED(hr)) return hr;
  // Looked up with find so that reading adds no entry; a transform that was not set reads as
  // identity.
  auto it = transforms_.find(state);
  *matrix = it == transforms_.end() ? QvIdentityMatrix() : it->second;
  return hr;
}

HRESULT NullDevice::SetViewport(const D3DVIEWPORT9* viewport) {
  HRESULT hr = Log("SetViewport", {Viewport(viewport)}, viewport ? D3D_OK : D3DERR_INVALIDCALL);
  if (SUCCEEDED(hr)) viewport_ = *viewport;
  return hr;
}

HRESULT NullDevice::GetViewport(D3DVIEWPORT9* viewport) {
  HRESULT hr = Log("GetViewport", {Ptr(viewport)}, viewport ? D3D_OK : D3DERR_INVALIDCALL);
  if (SUCCEEDED(hr)) *viewport = viewport_;
  return hr;
}

HRESULT NullDevice::SetMaterial(const D3DMATERIAL9* material) {
  HRESULT hr = Log("SetMaterial", {Material(material)}, material ? D3D_OK : D3DERR_INVALIDCALL);
  if (SUCCEEDED(hr)) material_ = *material;
  return hr;
}

HRESULT NullDevice::GetMaterial(D3DMATERIAL9* material) {
  HRESULT hr = Log("GetMaterial", {Ptr(material)}, material ? D3D_OK : D3DERR_INVALIDCALL);
  if (SUCCEEDED(hr)) *material = material_;
  return hr;
}

HRESULT NullDevice::SetLight(DWORD index, const D3DLIGHT9* light) {
  // Lights sit in a map, so indices may be sparse and are not held against MaxActiveLights.
  // Setting a light does not enable it.
  HRESULT hr = Log("SetLight", {U(index), Light(light)}, light ? D3D_OK : D3DERR_INVALIDCALL);
  if (SUCCEEDED(hr)) lights_[index] = *light;
  return hr;
}

HRESULT NullDevice::GetLight(DWORD index, D3DLIGHT9* light) {
  // A light exists once SetLight or LightEnable has named it. Testing that first also keeps the
  // lookup below from adding an empty light.
  bool ok = light && lights_.count(index);
  HRESULT hr = Log("GetLight", {U(index), Ptr(light)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
  if (SUCCEEDED(hr)) *light = lights_[index];
  return hr;
}

HRESULT NullDevice::LightEnable(DWORD index, BOOL enable) {
  HRESULT hr = Log("LightEnable", {U(index), I(enable)});
  if (FAILED(hr)) return hr;
  // Enabling a light that was never set gives it the default light.
  if (!lights_.count(index)) lights_[index] = QvDefaultLight();
  // Stored as TRUE or FALSE, so enabling with 5 reads back as TRUE. The light stays in the map
  // when disabled and can still be read.
  lightEnabled_[index] = enable ? TRUE : FALSE;
  return hr;
}

HRESULT NullDevice::GetLightEnable(DWORD index, BOOL* enable) {
  bool ok = enable && lights_.count(index);
  HRESULT hr = Log("GetLightEnable", {U(index), Ptr(enable)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
  // A light that was set but not yet enabled has no entry here; the lookup then adds one that is
  // zero, which is FALSE.
  if (SUCCEEDED(hr)) *enable = lightEnabled_[index];
  return hr;
}

HRESULT NullDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  // The state's number is checked but its value is not, so a value the state does not define is
  // stored and read back unchanged.
  HRESULT hr = Log("SetRenderState", {U(state), U(value)}, state < D3DRS_COUNT ? D3D_OK : D3DERR_INVALIDCALL);
  if (SUCCEEDED(hr)) renderStates_[state] = value;
  return hr;
}

HRESULT NullDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  HRESULT hr = Log("GetRenderState", {U(state), Ptr(value)}, value && state < D3DRS_COUNT ? D3D_OK : D3DERR_INVALIDCALL);
  if (FAILED(hr)) return hr;
  auto it = renderStates_.find(state);
  *value = it == renderStates_.end() ? QvDefaultRenderState(state, HasDepth()) : it->second;
  return hr;
}

HRESULT NullDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  HRESULT hr = Log("SetTexture", {U(stage), Obj(texture)}, stage < MaxStages ? D3D_OK : D3DERR_INVALIDCALL);
  // The binding keeps the texture alive after its creator releases it, until the stage gets
  // another texture or null, or the device is reset.
  if (SUCCEEDED(hr)) Hold(textures_[stage], texture);
  return hr;
}

HRESULT NullDevice::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
  HRESULT hr = Log("GetTexture", {U(stage), Ptr(texture)}, texture && stage < MaxStages ? D3D_OK : D3DERR_INVALIDCALL);
  return FAILED(hr) ? hr : HandOut(textures_[stage], texture);
}

HRESULT NullDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  // Stage states have their own limit, QvMaxTextureStages, while textures and samplers share
  // MaxStages. An index good for SetTexture need not be good here.
  bool ok = stage < QvMaxTextureStages && type < D3DTSS_COUNT;
  HRESULT hr = Log("SetTextureStageState", {U(stage), U(type), U(value)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
  if (SUCCEEDED(hr)) stageStates_[{stage, type}] = value;
  return hr;
}

HRESULT NullDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  bool ok = value && stage < QvMaxTextureStages && type < D3DTSS_COUNT;
  HRESULT hr = Log("GetTextureStageState", {U(stage), U(type), Ptr(value)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
  if (FAILED(hr)) return hr;
  auto it = stageStates_.find({stage, type});
  *value = it == stageStates_.end() ? QvDefaultTextureStageState(stage, type) : it->second;
  return hr;
}

HRESULT NullDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  bool ok = sampler < MaxStages && type < D3DSAMP_COUNT;
  HRESULT hr = Log("SetSamplerState", {U(sampler), U(type), U(value)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
  // The key is the pair of sampler and type, so one sampler's settings stay apart from another's.
  // They belong to the sampler number, and changing the texture there does not touch them.
  if (SUCCEEDED(hr)) samplerStates_[{sampler, type}] = value;
  return hr;
}

HRESULT NullDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  bool ok = value && sampler < MaxStages && type < D3DSAMP_COUNT;
  HRESULT hr = Log("GetSamplerState", {U(sampler), U(type), Ptr(value)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
  if (FAILED(hr)) return hr;
  auto it = samplerStates_.find({sampler, type});
  *value = it == samplerStates_.end() ? QvDefaultSamplerState(type) : it->second;
  return hr;
}

HRESULT NullDevice::SetFVF(DWORD fvf) {
  HRESULT hr = Log("SetFVF", {U(fvf)});
  if (SUCCEEDED(hr)) fvf_ = fvf;
  return hr;
}

HRESULT NullDevice::GetFVF(DWORD* fvf) {
  HRESULT hr = Log("GetFVF", {Ptr(fvf)}, fvf ? D3D_OK : D3DERR_INVALIDCALL);
  if (SUCCEEDED(hr)) *fvf = fvf_;
  return hr;
}

HRESULT NullDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
  // A null buffer unbinds the stream, and the offset and stride are stored all the same. Neither
  // is compared with the buffer's length.
  HRESULT hr = Log("SetStreamSource", {U(stream), Obj(buffer), U(offset), U(stride)},
                   stream < MaxStreams ? D3D_OK : D3DERR_INVALIDCALL);
  if (FAILED(hr)) return hr;
  Hold(streams_[stream].buffer, buffer);
  streams_[stream].offset = offset;
  streams_[stream].stride = stride;
  return hr;
}

HRESULT NullDevice::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) {
  // The three out pointers are all required, even by a caller that wants one value. An unbound
  // stream still succeeds and gives a null buffer.
  bool ok = buffer && offset && stride && stream < MaxStreams;
  HRESULT hr = Log("GetStreamSource", {U(stream), Ptr(buffer), Ptr(offset), Ptr(stride)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
  if (FAILED(hr)) return hr;
  *offset = streams_[stream].offset;
  *stride = streams_[stream].stride;
  return HandOut(streams_[stream].buffer, buffer);
}

HRESULT NullDevice::SetIndices(IDirect3DIndexBuffer9* buffer) {
  HRESULT hr = Log("SetIndices", {Obj(buffer)});
  if (SUCCEEDED(hr)) Hold(indices_, buffer);
  return hr;
}

HRESULT NullDevice::GetIndices(IDirect3DIndexBuffer9** buffer) {
  HRESULT hr = Log("GetIndices", {Ptr(buffer)}, buffer ? D3D_OK : D3DERR_INVALIDCALL);
  return FAILED(hr) ? hr : HandOut(indices_, buffer);
}

HRESULT NullDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  // D3D_OK means that a scene is open, stream 0 has a buffer and the type is known. The vertex
  // range is not compared with the buffer, and other streams, shaders and the vertex format are
  // not looked at.
  bool ok = inScene_ && streams_[0].buffer && VerticesPerPrimitive(type, primitiveCount) > 0;
  return Log("DrawPrimitive", {U(type), U(startVertex), U(primitiveCount)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
}

HRESULT NullDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                         UINT numVertices, UINT startIndex, UINT primitiveCount) {
  // Needs an index buffer on top of what DrawPrimitive needs. The index and vertex ranges are
  // logged for tests to examine, but do not affect the result.
  bool ok = inScene_ && streams_[0].buffer && indices_ && VerticesPerPrimitive(type, primitiveCount) > 0;
  return Log("DrawIndexedPrimitive",
             {U(type), I(baseVertexIndex), U(minVertexIndex), U(numVertices), U(startIndex), U(primitiveCount)},
             ok ? D3D_OK : D3DERR_INVALIDCALL);
}

HRESULT NullDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                    UINT vertexStride) {
  // No bound stream is needed, since the vertices come from the caller. They are logged as a
  // pointer, so a test must look at the data itself while it still exists.
  bool ok = inScene_ && vertexData && vertexStride > 0 && VerticesPerPrimitive(type, primitiveCount) > 0;
  HRESULT hr = Log("DrawPrimitiveUP", {U(type), U(primitiveCount), Ptr(vertexData), U(vertexStride)},
                   ok ? D3D_OK : D3DERR_INVALIDCALL);
  // Drawing from user memory unbinds stream 0, as the device it models does.
  if (SUCCEEDED(hr)) Hold<IDirect3DVertexBuffer9>(streams_[0].buffer, nullptr);
  return hr;
}

HRESULT NullDevice::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
  // The stage decides which packed shaders are accepted, and the kind decides which live and
  // created counts the object is added to.
  return CreateShader("CreateVertexShader", QvShaderStage::Vertex, QvNullKind::VertexShader, function, shader);
}

HRESULT NullDevice::SetVertexShader(IDirect3DVertexShader9* shader) {
  // The slot holds a reference, so the shader may be released by its creator while it is bound.
  return SetShader("SetVertexShader", vertexShader_, shader);
}

HRESULT NullDevice::GetVertexShader(IDirect3DVertexShader9** shader) {
  // With no shader bound this succeeds and gives null; a shader that is returned must be released
  // by the caller.
  return GetShader("GetVertexShader", vertexShader_, shader);
}

HRESULT NullDevice::SetVertexShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) {
  // Start and count are in registers of four floats, so one 4x4 matrix takes a count of 4. The
  // values are copied, and the caller may reuse its buffer afterwards.
  return SetConstants("SetVertexShaderConstantF", vertexConstants_, startRegister, data, vector4fCount);
}

HRESULT NullDevice::GetVertexShaderConstantF(UINT startRegister, float* data, UINT vector4fCount) {
  return GetConstants("GetVertexShaderConstantF", vertexConstants_, startRegister, data, vector4fCount);
}

HRESULT NullDevice::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
  return CreateShader("CreatePixelShader", QvShaderStage::Pixel, QvNullKind::PixelShader, function, shader);
}

HRESULT NullDevice::SetPixelShader(IDirect3DPixelShader9* shader) {
  return SetShader("SetPixelShader", pixelShader_, shader);
}

HRESULT NullDevice::GetPixelShader(IDirect3DPixelShader9** shader) {
  return GetShader("GetPixelShader", pixelShader_, shader);
}

HRESULT NullDevice::SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) {
  // The pixel constants are a separate array: writing register 0 here leaves vertex register 0 as
  // it was.
  return SetConstants("SetPixelShaderConstantF", pixelConstants_, startRegister, data, vector4fCount);
}

HRESULT NullDevice::GetPixelShaderConstantF(UINT startRegister, float* data, UINT vector4fCount) {
  // Reads what was last stored, whichever shader is bound. A refused range writes nothing to
  // `data`, not even the part that would have fitted.
  return GetConstants("GetPixelShaderConstantF", pixelConstants_, startRegister, data, vector4fCount);
}

}  // namespace qvnull

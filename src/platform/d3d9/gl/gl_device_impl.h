// The OpenGL device: Direct3D 9 state kept in tables, turned into OpenGL calls at draw time.
//
// State is split into what changes shader code (the fixed-function key, see ff_key.h) and
// data (uniform groups, see gl_program.h). Setters compare before they store and only mark
// what changed: an unchanged draw costs one flag test, a few generation compares and the
// draw call itself.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/d3d9/async_readback.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/device_report.h"
#include "platform/d3d9/gl/ff_glsl.h"
#include "platform/d3d9/gl/ff_key.h"
#include "platform/d3d9/gl/gl_api.h"
#include "platform/d3d9/gl/gl_context.h"
#include "platform/d3d9/gl/gl_draw_state.h"
#include "platform/d3d9/gl/gl_program.h"
#include "platform/d3d9/gl/gl_resources.h"
#include "platform/d3d9/program_warm_up.h"
#include "platform/d3d9/shader_link_check.h"

class QvGlDevice final : public IDirect3DDevice9,
                         public IQvShaderLinkCheck,
                         public IQvProgramWarmUp,
                         public IQvAsyncReadback {
 public:
  QvGlDevice() = default;
  // Makes the window, context and back buffer; false with a message when it cannot.
  bool Init(HWND window, D3DPRESENT_PARAMETERS* params, std::string* error);

  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;

  // D3DERR_DEVICELOST while the context is lost, D3DERR_DEVICENOTRESET once it is back.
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
  HRESULT ValidateShaderPair(IDirect3DVertexShader9* vertex, IDirect3DPixelShader9* pixel) override;
  HRESULT WarmUpPrograms(const void* list, size_t bytes, UINT* built, UINT* statesDrawn) override;
  HRESULT GetRenderTargetDataAsync(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) override;
  HRESULT CollectRenderTargetData(IDirect3DSurface9* destSurface, void* bits, INT pitch) override;

  // Called by resources.
  void MakeCurrent() { context_.MakeCurrent(); }
  void Forget(const void* resource);  // a resource is going away: drop every binding of it
  void ForgetTextureId(GLuint id);
  void ForgetBuffer(GLuint id);  // a vertex or index buffer is being deleted
  GLuint DepthRenderbuffer() const { return autoDepth_ ? depthRb_ : 0; }
  // Textures and buffers made again when a lost context comes back.
  void Track(QvGlTextureBase* texture) { liveTextures_.push_back(texture); }
  void Untrack(QvGlTextureBase* texture) { std::erase(liveTextures_, texture); }
  void Track(QvGlBufferStore* buffer) { liveBuffers_.push_back(buffer); }
  void Untrack(QvGlBufferStore* buffer) { std::erase(liveBuffers_, buffer); }
  // For tests: the context is replaced by an empty one, as a browser loses a page's, and
  // is given back by RestoreContextForTest (the program then resets the device).
  bool LoseContextForTest() { return context_.LoseForTest(); }
  void RestoreContextForTest() { context_.RestoreForTest(); }
  size_t ProgramCount() const { return programs_.Size(); }

  // The driver's limits, read once when the device is made.
  struct Limits {
    GLint texture = 0, cubeTexture = 0, renderbuffer = 0, viewport[2] = {}, attributes = 0, textureUnits = 0;
  };
  const Limits& GlLimits() const { return limits_; }

 private:
  ~QvGlDevice() override;
  bool ReadLimits(std::string* error);
  // Why a render target (or back buffer) of width x height cannot be made; empty when it can.
  std::string TargetTooLarge(UINT width, UINT height) const;
  bool CreateBackBuffer(UINT width, UINT height);
  // The objects of the device's own that live as long as the context (Init, RemakeObjects).
  void MakeContextObjects();
  // After a lost context: every OpenGL object made again, textures and buffers from the
  // copies they keep; the old names are dropped, not deleted (they mean nothing now).
  void RemakeObjects();
  bool FitsTextureLimits(const char* what, UINT width, UINT height, DWORD usage, GLint limit) const;
  bool RenderTargetComplete(QvGlTextureBase* texture, UINT faces);
  void ResetState();
  void BindRenderTarget();
  bool PrepareDraw(D3DPRIMITIVETYPE type);
  void ApplyRaster();
  QvGlRaster WantedRaster() const;
  void SendRaster(const QvGlRaster& wanted);
  // Keeps the state of a draw for the warm-up list when recording (QV_RECORD_PROGRAMS).
  void NoteDrawState(GLenum mode, GLenum indexType, UINT stride);
  // Draws once with each state of the list into a small target of the device's own, then
  // leaves OpenGL so that the next draw sends everything again. The device's Direct3D state
  // is not touched. Returns the number of states drawn.
  unsigned WarmUpDraws(const QvGlDrawState* states, size_t count);
  // Does Present's copy once so that the driver has made its code for it.
  void WarmUpPresent();
  // Present's copy of framebuffer `from` (0: none, black bars only) into the window, and the swap.
  void ShowInWindow(GLuint from);
  // Everything OpenGL binds or enables is unknown from here: the next draw sends it all.
  void ForgetOpenGlState();
  void ApplyTextures();
  void ApplySamplers();
  void ApplyVertexInput(GLuint buffer, UINT baseOffset, UINT stride);
  void ApplyIndices(GLuint buffer);
  void UploadUniforms(QvGlProgram* p);
  void UpdateDerivedTransforms();
  void UpdateDerivedLighting();
  void Bump(int group) { ++gen_[group]; }
  void MarkKey() { keyDirty_ = true; }
  GLuint StreamUp(const void* data, UINT bytes, UINT stride, UINT* firstVertex);
  static const std::string& BodyOf(void* self, uint32_t id);
  // The id of a shader body: the same body made again (a demo loaded anew) gets the same
  // id, so its linked programs are found again instead of being linked and kept once more.
  uint32_t ShaderIdFor(char stage, const std::string& body);

  ULONG refs_ = 1;
  QvGlContext context_;
  bool contextLost_ = false;  // seen lost; cleared by the Reset that follows its return
  std::vector<QvGlTextureBase*> liveTextures_;
  std::vector<QvGlBufferStore*> liveBuffers_;
  Limits limits_;
  D3DPRESENT_PARAMETERS params_{};
  bool autoDepth_ = false;

  // OpenGL objects owned by the device.
  GLuint vao_ = 0, backFbo_ = 0, backColor_ = 0, depthRb_ = 0, upBuffer_ = 0;
  // The ring DrawPrimitiveUP vertices go through. The scenes draw quads through it, so it
  // starts small and grows when a draw needs more than half of it.
  UINT upOffset_ = 0, upBytes_ = 256u << 10;
  GLuint samplers_[QvMaxTextureStages] = {};
  std::unique_ptr<QvGlBackBufferSurface> backBuffer_;

  // Direct3D state.
  DWORD rs_[D3DRS_COUNT] = {};
  DWORD tss_[QvMaxTextureStages][D3DTSS_COUNT] = {};
  DWORD samp_[QvMaxTextureStages][D3DSAMP_COUNT] = {};
  IDirect3DBaseTexture9* textures_[QvMaxTextureStages] = {};
  QvGlTextureBase* glTextures_[QvMaxTextureStages] = {};
  QvTexKind texKinds_[QvMaxTextureStages] = {};
  D3DMATRIX world_{}, view_{}, proj_{}, texMatrix_[QvMaxTextureStages] = {};
  D3DVIEWPORT9 viewport_{};
  D3DMATERIAL9 material_{};
  std::map<DWORD, D3DLIGHT9> lights_;
  std::vector<DWORD> enabledLights_;  // in index order
  DWORD fvf_ = 0;
  IDirect3DVertexBuffer9* stream_ = nullptr;
  UINT streamOffset_ = 0, streamStride_ = 0;
  IDirect3DIndexBuffer9* indices_ = nullptr;
  QvGlSurfaceBase* renderTarget_ = nullptr;
  IDirect3DVertexShader9* vs_ = nullptr;
  IDirect3DPixelShader9* ps_ = nullptr;
  uint32_t vsId_ = 0, psId_ = 0;
  float vsConst_[256][4] = {};
  float psConst_[32][4] = {};
  std::unordered_map<uint32_t, std::string> shaderBodies_;
  std::unordered_map<std::string, uint32_t> shaderIds_;  // stage letter + body -> id
  // The draw states seen, in first-seen order, when recording the warm-up list.
  bool recordDraws_ = false;
  std::string recordPath_;
  std::vector<QvGlDrawState> drawStates_;
  std::unordered_map<std::string, size_t> drawStateSeen_;
  uint32_t nextShaderId_ = 1;

  // What has to be redone before the next draw.
  bool keyDirty_ = true, rasterDirty_ = true, inputDirty_ = true;
  uint32_t textureDirty_ = 0xFF, samplerDirty_ = 0xFF;
  uint32_t gen_[QvUniformGroupCount] = {1, 1, 1, 1, 1, 1, 1, 1};
  uint32_t derivedTransformGen_ = 0, derivedLightingGen_ = 0;
  D3DPRIMITIVETYPE lastPrimitive_ = D3DPT_TRIANGLELIST;
  QvGlProgram* program_ = nullptr;
  QvFFKey programKey_{};
  QvProgramCache programs_{&QvGlDevice::BodyOf, this};

  // Derived data.
  float worldView_[16] = {}, normalMatrix_[9] = {};
  float lightDir_[8][3] = {}, lightDiffuse_[8][4] = {}, ambientLight_[4] = {};
  uint32_t directionalLights_ = 0;

  // The raster state OpenGL has now; -1 / 0 / ~0 mean not known. Calls outside ApplyRaster
  // that change masks (Clear, the back buffer) forget them with ForgetRasterMasks.
  struct RasterShadow {
    GLint viewport[4] = {-1, -1, -1, -1};
    float depthRange[2] = {-1, -1};
    int depthTest = -1, depthMask = -1, blend = -1, cull = -1, stencilTest = -1, colorMask = -1;
    GLenum depthFunc = 0, cullFace = 0, polygonMode = 0;
    GLenum blendFunc[4] = {}, blendOp[2] = {};
    GLuint stencilFunc[3] = {~0u, ~0u, ~0u};
    GLenum stencilOp[3] = {};
    GLuint stencilWrite = 0;
    bool stencilWriteKnown = false;
  } raster_;
  void ForgetRasterMasks() {
    raster_.depthMask = raster_.colorMask = -1;
    raster_.stencilWriteKnown = false;
  }

  // Vertex array objects by what they read.
  struct VertexInputKey {
    GLuint buffer;
    DWORD fvf;
    UINT base, stride;
    bool operator==(const VertexInputKey&) const = default;
  };
  struct VertexInputHash {
    size_t operator()(const VertexInputKey& k) const {
      uint64_t h = k.buffer;
      h = h * 0x9E3779B97F4A7C15ull ^ k.fvf;
      h = h * 0x9E3779B97F4A7C15ull ^ k.base;
      h = h * 0x9E3779B97F4A7C15ull ^ k.stride;
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };
  struct VertexArray {
    GLuint id = 0;
    GLuint elements = ~0u;  // the index buffer bound in it; ~0: not known
  };
  std::unordered_map<VertexInputKey, VertexArray, VertexInputHash> vertexArrays_;
  VertexArray* currentInput_ = nullptr;
  VertexInputKey currentInputKey_{};

  // The work this frame has handed the driver so far; taken and cleared by Present.
  QvDeviceCounts counts_;

  // What OpenGL has now, to skip repeated calls.
  struct Shadow {
    GLuint program = ~0u, fbo = ~0u;
    GLuint unit2d[QvMaxTextureStages] = {}, unitCube[QvMaxTextureStages] = {};
  } gl_;
};

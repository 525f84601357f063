// Device life cycle, frame calls, render targets, read-back and resource creation.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/d3d9/device_defaults.h"
#include "platform/d3d9/device_report.h"
#include "platform/d3d9/drawing_switch.h"
#include "platform/d3d9/gl/gl_debug.h"
#include "platform/d3d9/gl/gl_device_impl.h"
#include "platform/d3d9/gl/gl_dialect.h"
#include "platform/d3d9/gl_switches.h"
#include "platform/win32/sdl_window.h"

namespace {

// The draw states' part of the warm-up list: a tag, the state size of this build, the count,
// then the states as they are in memory (zeroed where unused: they are memset before filled).
constexpr char DrawStateTag[4] = {'Q', 'V', 'D', 'S'};
// Twelve bytes, written and read back as they lie in memory. The size of a state is stored so that
// WarmUpPrograms can refuse states from a build whose QvGlDrawState has another size.
struct DrawStateHeader {
  char tag[4];
  uint32_t stateBytes;
  uint32_t count;
};
std::string SizeText(UINT width, UINT height) { return std::to_string(width) + "x" + std::to_string(height); }

// A vertex or index buffer of `bytes`, or E_OUTOFMEMORY said as such when memory ran out.
template <class Buffer, class Interface, class... Args>
HRESULT MadeBuffer(Interface** buffer, const char* what, UINT bytes, QvGlDevice* device, Args... args) {
  // There are two ways to fail. When new throws there is no object to give back; when the storage
  // failed, the object exists and has to be released. The caller's pointer is written only on
  // success, so the null it stored beforehand survives either failure.
  Buffer* made = nullptr;
  try {
    made = new Buffer(device, args...);
  } catch (const std::bad_alloc&) {
    QvReportOutOfMemory(what, bytes);
    return E_OUTOFMEMORY;
  }
  if (made->OutOfMemory()) {
    QvReportOutOfMemory(std::string("the storage of ") + what, bytes);
    made->Release();
    return E_OUTOFMEMORY;
  }
  *buffer = made;
  return D3D_OK;
}

}  // namespace

// The order counts: the context comes first because all later steps call OpenGL, the limits are
// read before the back buffer is measured against them, and the back buffer surface exists before
// CreateBackBuffer resizes it. The caller's parameters are written back only on success, with the
// sizes and format that were chosen.
bool QvGlDevice::Init(HWND window, D3DPRESENT_PARAMETERS* params, std::string* error) {
  params_ = *params;
  const bool fullScreen = !params_.Windowed;
  // Create uses this size only when it has to make a window of its own.
  const int askW = params_.BackBufferWidth ? static_cast<int>(params_.BackBufferWidth) : 640;
  const int askH = params_.BackBufferHeight ? static_cast<int>(params_.BackBufferHeight) : 480;
  if (!context_.Create(window, askW, askH, fullScreen, static_cast<int>(params_.FullScreen_RefreshRateInHz), error)) {
    return false;
  }
  // One zero is enough to replace both sizes: a request for 800 x 0 takes the whole client area,
  // not a width of 800 with the window's height.
  if (params_.BackBufferWidth == 0 || params_.BackBufferHeight == 0) {
    // The client area the program gave its window, which the render targets it makes share:
    // a page may already have stretched its canvas (see QvMadeClientSize).
    int w = 0, h = 0;
    if (!QvMadeClientSize(window, &w, &h)) SDL_GetWindowSize(context_.Window(), &w, &h);
    params_.BackBufferWidth = w > 0 ? w : 640;
    params_.BackBufferHeight = h > 0 ? h : 480;
  }
  if (params_.BackBufferFormat == D3DFMT_UNKNOWN) params_.BackBufferFormat = D3DFMT_X8R8G8B8;
  if (params_.BackBufferCount == 0) params_.BackBufferCount = 1;
  autoDepth_ = params_.EnableAutoDepthStencil != 0;
  // Read once: the list is written where the switch said when the device was made.
  recordPath_ = QvGetGlSwitches().RecordProgramsPath;
  // An empty path means no recording, and the destructor then writes no list.
  recordDraws_ = !recordPath_.empty();
  context_.SetSwapInterval(params_.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
  if (!ReadLimits(error)) return false;
  if (const std::string big = TargetTooLarge(params_.BackBufferWidth, params_.BackBufferHeight); !big.empty()) {
    *error = "back buffer " + big;
    return false;
  }

  MakeContextObjects();
  backBuffer_ = std::make_unique<QvGlBackBufferSurface>(this);
  if (!CreateBackBuffer(params_.BackBufferWidth, params_.BackBufferHeight)) {
    // Its size is fine (checked above): what the driver could not give is most often memory.
    *error = "the driver could not make the " + SizeText(params_.BackBufferWidth, params_.BackBufferHeight) +
             " back buffer (its framebuffer is incomplete; it needs " +
             QvMemorySizeText(static_cast<uint64_t>(params_.BackBufferWidth) * params_.BackBufferHeight * 8) +
             " of memory with its depth buffer)";
    return false;
  }
  ResetState();
  *params = params_;
  return true;
}

// Makes the objects that are needed once per context and sets the state that stays with it. The
// ids are overwritten without deleting earlier ones, so this is only for a context that holds none
// of them yet: a new one in Init, or a restored one in RemakeObjects.
void QvGlDevice::MakeContextObjects() {
  glGenVertexArrays(1, &vao_);
  // A core profile refuses to draw while no vertex array object is bound.
  glBindVertexArray(vao_);
  glGenBuffers(1, &upBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, upBuffer_);
  // Null data reserves the storage without filling it.
  glBufferData(GL_ARRAY_BUFFER, upBytes_, nullptr, GL_STREAM_DRAW);
  glGenSamplers(QvMaxTextureStages, samplers_);
  // A bound sampler object overrides the filter and wrap settings of the texture on its unit, so
  // sampling can be set per stage, as in Direct3D, whatever texture is there.
  for (GLuint unit = 0; unit < QvMaxTextureStages; ++unit) glBindSampler(unit, samplers_[unit]);
  glFrontFace(GL_CCW);
  // ES always filters cube faces across their edges and takes points' sizes from the shader;
  // the point sprite's origin is flipped in its shaders, and ES keeps the last vertex's flat
  // colour (the demo draws no flat shading).
  if (!QvGlEs()) {
    // Direct3D takes flat colours from a triangle's first vertex.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Cube faces filter across their edges, as on the device the scenes were made for.
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    // Without this, desktop OpenGL ignores the size a vertex shader writes and uses the fixed
    // point size.
    glEnable(GL_PROGRAM_POINT_SIZE);
    // Rows are stored top first, so the sprite's top (v = 0) is OpenGL's lower edge.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
  }
  // Values read when the vertex format lacks an element.
  glVertexAttrib4f(QvAttribDiffuse, 1, 1, 1, 1);
  // These current values belong to the context and not to a vertex array object, so setting them
  // once serves the arrays made later too.
  glVertexAttrib4f(QvAttribSpecular, 0, 0, 0, 0);
  glVertexAttrib4f(QvAttribNormal, 0, 0, 0, 0);
  glVertexAttrib4f(QvAttribPSize, 1, 0, 0, 0);
}

// Builds again what was lost with the context. The old ids are set to zero and not deleted,
// because in the new context they name nothing, or by chance a new object with the same number.
// The back buffer is left to Reset, whose CreateBackBuffer call sees the zero framebuffer id and
// generates new objects.
void QvGlDevice::RemakeObjects() {
  context_.MakeCurrent();
  vao_ = backFbo_ = backColor_ = depthRb_ = upBuffer_ = 0;
  upOffset_ = 0;
  vertexArrays_.clear();
  currentInput_ = nullptr;
  program_ = nullptr;
  MakeContextObjects();
  for (QvGlTextureBase* texture : liveTextures_) texture->Remake();
  for (QvGlBufferStore* buffer : liveBuffers_) buffer->Remake();
  programs_.Remake();
  // The record of what OpenGL currently holds described the old context. If it were kept, later
  // calls would skip bindings that the new context has never received.
  ForgetOpenGlState();
  keyDirty_ = inputDirty_ = true;
  for (uint32_t& g : gen_) ++g;
}

// While the context is gone the answer is "lost". Once it is back, contextLost_ still remembers
// the loss and the answer becomes "not reset", until a Reset has made the objects again and
// cleared the flag. The program is expected to call Reset only on that second answer.
HRESULT QvGlDevice::TestCooperativeLevel() {
  if (context_.Lost()) {
    contextLost_ = true;
    return D3DERR_DEVICELOST;
  }
  return contextLost_ ? D3DERR_DEVICENOTRESET : D3D_OK;
}

// Needs a current context. The values are kept for the size checks of back buffers, textures and
// surfaces, and for GetDeviceCaps.
bool QvGlDevice::ReadLimits(std::string* error) {
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limits_.texture);
  glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &limits_.cubeTexture);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limits_.renderbuffer);
  // This query fills two values, the largest width and the largest height.
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, limits_.viewport);
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &limits_.attributes);
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &limits_.textureUnits);
  // Generated programs read up to QvAttribCount attributes and sample QvMaxTextureStages
  // units (a user pixel shader declares a flat and a cube sampler per stage).
  if (limits_.attributes < static_cast<GLint>(QvAttribCount) ||
      limits_.textureUnits < static_cast<GLint>(QvMaxTextureStages)) {
    *error = "the driver offers " + std::to_string(limits_.attributes) + " vertex attributes and " +
             std::to_string(limits_.textureUnits) + " texture units; the device needs " +
             std::to_string(QvAttribCount) + " and " + std::to_string(QvMaxTextureStages);
    return false;
  }
  return true;
}

// Returns an empty string when the size fits, so callers use the result both as the test and as
// the message. A target must fit the renderbuffer limit and the viewport limit together: with a
// renderbuffer limit of 16384 and a viewport limit of 8192 x 8192, a width of 10000 is refused and
// the message names 8192x8192.
std::string QvGlDevice::TargetTooLarge(UINT width, UINT height) const {
  const UINT maxW = static_cast<UINT>(std::min(limits_.renderbuffer, limits_.viewport[0]));
  const UINT maxH = static_cast<UINT>(std::min(limits_.renderbuffer, limits_.viewport[1]));
  if (width <= maxW && height <= maxH) return {};
  return std::to_string(width) + "x" + std::to_string(height) + " is larger than the driver's render target limit " +
         std::to_string(maxW) + "x" + std::to_string(maxH);
}

// The deletions happen in the body because context_, a member, is destroyed only after it. The
// context is made current first, since another device's may be, and the ids would then be deleted
// there. The recorded list is written before programs_ is cleared, as it is built from those
// programs.
QvGlDevice::~QvGlDevice() {
  context_.MakeCurrent();
  if (recordDraws_) {
    const char* path = recordPath_.c_str();
    // The programs, then the draw states (see gl_draw_warm_up.cpp).
    std::string list = programs_.DrawnList();
    const DrawStateHeader header{{DrawStateTag[0], DrawStateTag[1], DrawStateTag[2], DrawStateTag[3]},
                                 uint32_t(sizeof(QvGlDrawState)),
                                 uint32_t(drawStates_.size())};
    list.append(reinterpret_cast<const char*>(&header), sizeof header);
    list.append(reinterpret_cast<const char*>(drawStates_.data()), drawStates_.size() * sizeof(QvGlDrawState));
    // Binary mode keeps the raw state bytes from being changed by newline translation. A failed
    // write is only reported; the teardown goes on.
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr || std::fwrite(list.data(), 1, list.size(), out) != list.size()) {
      std::fprintf(stderr, "render device: cannot write the program list %s\n", path);
    }
    if (out != nullptr) std::fclose(out);
  }
  programs_.Clear();
  for (auto& entry : vertexArrays_) glDeleteVertexArrays(1, &entry.second.id);
  glDeleteSamplers(QvMaxTextureStages, samplers_);
  glDeleteBuffers(1, &upBuffer_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteFramebuffers(1, &backFbo_);
  glDeleteRenderbuffers(1, &backColor_);
  glDeleteRenderbuffers(1, &depthRb_);
}

ULONG QvGlDevice::Release() {
  // The count is copied first, because refs_ no longer exists after the delete.
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// Gives the back buffer storage of the given size, clears it and leaves its framebuffer bound.
// Init and both paths of Reset use it. When memory runs out it returns before the framebuffer, the
// recorded state and the size of backBuffer_ are touched.
bool QvGlDevice::CreateBackBuffer(UINT width, UINT height) {
  context_.MakeCurrent();
  // The ids are generated once, and a later Reset gives the same objects new storage. After a lost
  // context they are zero again, so new ones are made.
  if (backFbo_ == 0) {
    glGenFramebuffers(1, &backFbo_);
    glGenRenderbuffers(1, &backColor_);
    glGenRenderbuffers(1, &depthRb_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, backColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  // Said as what it is, before the framebuffer check calls the buffers incomplete.
  if (QvGlOutOfMemory("glRenderbufferStorage")) {
    // Eight bytes a pixel: four for RGBA8 colour and four for 24 bits of depth with 8 of stencil.
    // A 640 x 480 back buffer is thus reported as 2,457,600 bytes.
    QvReportOutOfMemory("the " + SizeText(width, height) + " back buffer and its depth buffer",
                        static_cast<uint64_t>(width) * height * 8);
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, backFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backColor_);
  // Attaching renderbuffer 0 detaches what was there, so a Reset that turns the automatic depth
  // buffer off takes effect on the same framebuffer.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, autoDepth_ ? depthRb_ : 0);
  const bool complete = QvFramebufferComplete("the back buffer");
  // glClear obeys the scissor and the write masks. Left as the last draw set them, they could keep
  // parts of the new storage, whose contents are undefined, from being cleared.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(0, 0, 0, 1);
  QvGlClearDepth(1.0f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // The calls above went past the state tracking. The framebuffer is known again, while the masks
  // are forgotten and marked to be set anew from the render states.
  gl_.fbo = backFbo_;
  ForgetRasterMasks();
  rasterDirty_ = true;
  backBuffer_->Resize(width, height, params_.BackBufferFormat, backFbo_);
  return complete;
}

// Puts the Direct3D state back to its defaults and makes no OpenGL call itself; the dirty flags
// and raised counts make later drawing send the values. Bound textures, the vertex stream, indices
// and shaders are not touched. renderTarget_ is overwritten without a release, so a caller must
// first let go of a target the device holds.
void QvGlDevice::ResetState() {
  for (DWORD i = 0; i < D3DRS_COUNT; ++i) rs_[i] = QvDefaultRenderState(i, autoDepth_);
  for (DWORD s = 0; s < QvMaxTextureStages; ++s) {
    for (DWORD t = 0; t < D3DTSS_COUNT; ++t) tss_[s][t] = QvDefaultTextureStageState(s, t);
    for (DWORD t = 0; t < D3DSAMP_COUNT; ++t) samp_[s][t] = QvDefaultSamplerState(t);
    texMatrix_[s] = QvIdentityMatrix();
  }
  world_ = view_ = proj_ = QvIdentityMatrix();
  material_ = {};
  renderTarget_ = backBuffer_.get();
  viewport_ = {0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
  keyDirty_ = rasterDirty_ = inputDirty_ = true;
  // One bit per texture stage, so 0xFF marks stages 0 to 7.
  textureDirty_ = samplerDirty_ = 0xFF;
  for (uint32_t& g : gen_) ++g;
}

HRESULT QvGlDevice::GetDeviceCaps(D3DCAPS9* caps) {
  if (caps == nullptr) return D3DERR_INVALIDCALL;
  extern void QvFillGlCaps(D3DCAPS9*);
  QvFillGlCaps(caps);
  // The device knows its driver: the largest texture it takes, each way.
  caps->MaxTextureWidth = caps->MaxTextureHeight = static_cast<DWORD>(limits_.texture);
  return D3D_OK;
}

HRESULT QvGlDevice::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
  if (mode == nullptr || swapChain != 0) return D3DERR_INVALIDCALL;
  SDL_DisplayMode current{};
  // SDL returns a negative index when it cannot tell the window's display; the first display is
  // used then.
  const int display = std::max(0, SDL_GetWindowDisplayIndex(context_.Window()));
  // When SDL has no mode to give, the back buffer's size stands in and the refresh rate stays 0,
  // which in Direct3D means the adapter's default.
  if (SDL_GetCurrentDisplayMode(display, &current) != 0) {
    current.w = static_cast<int>(params_.BackBufferWidth);
    current.h = static_cast<int>(params_.BackBufferHeight);
  }
  *mode = {static_cast<UINT>(current.w), static_cast<UINT>(current.h), static_cast<UINT>(current.refresh_rate),
           D3DFMT_X8R8G8B8};
  return D3D_OK;
}

BOOL QvGlDevice::ShowCursor(BOOL show) {
  // The state is asked for before it changes, because Direct3D returns the earlier visibility.
  const int previous = SDL_ShowCursor(SDL_QUERY);
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  return previous == SDL_ENABLE ? TRUE : FALSE;
}

// Handles two cases. After a lost context the objects are rebuilt and the program's state and
// render target are kept; otherwise the back buffer is resized and the state returns to its
// defaults. A context that is still lost, or a size that is too large, is turned down before
// params_ changes, so the device keeps its old settings.
HRESULT QvGlDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  if (params == nullptr) return D3DERR_INVALIDCALL;
  if (context_.Lost()) {
    contextLost_ = true;
    return D3DERR_DEVICELOST;
  }
  // Each zero keeps its own present value: on an 800 x 600 device, a request for 1024 x 0 gives
  // 1024 x 600. This differs from Init, where one zero replaces both.
  const UINT w = params->BackBufferWidth ? params->BackBufferWidth : params_.BackBufferWidth;
  const UINT h = params->BackBufferHeight ? params->BackBufferHeight : params_.BackBufferHeight;
  if (const std::string big = TargetTooLarge(w, h); !big.empty()) {
    std::fprintf(stderr, "render device: Reset: back buffer %s\n", big.c_str());
    return D3DERR_INVALIDCALL;
  }
  params_ = *params;
  params_.BackBufferWidth = w;
  params_.BackBufferHeight = h;
  if (params_.BackBufferFormat == D3DFMT_UNKNOWN) params_.BackBufferFormat = D3DFMT_X8R8G8B8;
  autoDepth_ = params_.EnableAutoDepthStencil != 0;
  context_.SetSwapInterval(params_.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
  if (contextLost_) {
    // The context went with every OpenGL object, but the Direct3D state the program set is
    // still its own (the demo sets its projection once, at load): the objects are made
    // again and drawing goes on with the same state.
    RemakeObjects();
    contextLost_ = false;
    const bool complete = CreateBackBuffer(w, h);
    // CreateBackBuffer left the back buffer bound, but the program's target may be a texture that
    // outlived the loss. A value that matches no framebuffer forces the bind below.
    gl_.fbo = ~0u;
    BindRenderTarget();
    *params = params_;
    return complete ? D3D_OK : D3DERR_NOTAVAILABLE;
  }
  // Gives up the hold SetRenderTarget took. It has to come before ResetState, which overwrites the
  // pointer.
  if (renderTarget_ != backBuffer_.get() && renderTarget_ != nullptr) renderTarget_->Release();
  const bool complete = CreateBackBuffer(w, h);
  ResetState();
  *params = params_;
  return complete ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// There is one swap chain and one back buffer to hand out, whatever BackBufferCount says. The
// surface is returned with a reference added, which the caller must release.
HRESULT QvGlDevice::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) {
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (swapChain != 0 || index != 0) return D3DERR_INVALIDCALL;
  backBuffer_->AddRef();
  *surface = backBuffer_.get();
  return D3D_OK;
}

// Binds the render target's framebuffer unless gl_.fbo says it is bound already. Code that binds
// another framebuffer has to set gl_.fbo to ~0u before calling this, or the early return would
// leave the wrong one in place.
void QvGlDevice::BindRenderTarget() {
  const GLuint fbo = renderTarget_->RenderFramebuffer();
  if (gl_.fbo == fbo) return;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  ++counts_.targetBinds;
  // A texture level is given a depth buffer when it is bound; the back buffer got its own in
  // CreateBackBuffer.
  if (auto* level = dynamic_cast<QvGlTextureSurface*>(renderTarget_)) level->AttachDepth(DepthRenderbuffer());
  gl_.fbo = fbo;
}

HRESULT QvGlDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  if (index != 0 || surface == nullptr) return D3DERR_INVALIDCALL;
  auto* target = dynamic_cast<QvGlSurfaceBase*>(surface);
  if (target == nullptr) return D3DERR_INVALIDCALL;
  context_.MakeCurrent();
  // A surface without a framebuffer cannot be drawn to. It is refused here, before any reference
  // or state has changed.
  if (target->RenderFramebuffer() == 0) return D3DERR_INVALIDCALL;
  // The device holds the target; the back buffer is part of the device and needs no hold.
  if (target != backBuffer_.get()) target->AddRef();
  if (renderTarget_ != backBuffer_.get()) renderTarget_->Release();
  renderTarget_ = target;
  gl_.fbo = ~0u;
  BindRenderTarget();
  const D3DSURFACE_DESC& d = target->Desc();
  // As in Direct3D, a new target resets the viewport to its full size, so a program that wants a
  // smaller one must set it after this call.
  viewport_ = {0, 0, d.Width, d.Height, 0.0f, 1.0f};
  rasterDirty_ = true;        // viewport and the alpha write mask follow the target
  Bump(QvUniformProjection);  // the viewport uniform
  Bump(QvUniformMisc);        // point sizes scale with the viewport height
  return D3D_OK;
}

// The caller receives a reference of its own and must release it, for the back buffer too.
HRESULT QvGlDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (index != 0) return D3DERR_NOTFOUND;
  renderTarget_->AddRef();
  *surface = renderTarget_;
  return D3D_OK;
}

// OpenGL has no counterpart to a scene, so these two accept any call and do not check that they
// come in pairs.
HRESULT QvGlDevice::BeginScene() { return D3D_OK; }
HRESULT QvGlDevice::EndScene() { return D3D_OK; }

// Direct3D's clear ignores the write masks of the render states but stays inside the viewport,
// while glClear obeys the masks and knows only the scissor. So the masks are opened for the
// buffers to be cleared, the scissor is set to each area in turn, and the render states are marked
// to be applied again afterwards.
HRESULT QvGlDevice::Clear(DWORD count, const void* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  context_.MakeCurrent();
  BindRenderTarget();
  GLbitfield mask = 0;
  const bool opaque = renderTarget_->Opaque();
  if (flags & D3DCLEAR_TARGET) {
    mask |= GL_COLOR_BUFFER_BIT;
    // On an opaque target the alpha channel is masked off and keeps what it holds.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, opaque ? GL_FALSE : GL_TRUE);
    // The colour is packed as alpha, red, green, blue from the top byte down: 0x80FF4000 gives red
    // 1.0, green 64/255, blue 0 and alpha 128/255.
    glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                 ((color >> 24) & 0xFF) / 255.0f);
  }
  // Without the automatic depth buffer, depth and stencil requests are left out and the call still
  // succeeds.
  if ((flags & D3DCLEAR_ZBUFFER) && autoDepth_) {
    mask |= GL_DEPTH_BUFFER_BIT;
    glDepthMask(GL_TRUE);
    QvGlClearDepth(std::clamp(z, 0.0f, 1.0f));
  }
  if ((flags & D3DCLEAR_STENCIL) && autoDepth_) {
    mask |= GL_STENCIL_BUFFER_BIT;
    glStencilMask(0xFF);
    glClearStencil(static_cast<GLint>(stencil & 0xFF));
  }
  // The clear covers the viewport (and the given rectangles inside it).
  glEnable(GL_SCISSOR_TEST);
  const auto* r = static_cast<const LONG*>(rects);
  // Without rectangles the loop runs once, for the whole viewport.
  const DWORD n = (rects != nullptr && count > 0) ? count : 1;
  for (DWORD i = 0; i < n; ++i) {
    LONG x0 = viewport_.X, y0 = viewport_.Y;
    LONG x1 = x0 + static_cast<LONG>(viewport_.Width), y1 = y0 + static_cast<LONG>(viewport_.Height);
    // Each rectangle is four values: left, top, right, bottom. It is cut to the viewport: in a 640
    // x 480 viewport at the origin, 600, 400, 700, 500 becomes a scissor at 600, 400 of 40 x 80.
    // One that lies wholly outside is skipped.
    if (rects != nullptr && count > 0) {
      x0 = std::max(x0, r[4 * i]);
      y0 = std::max(y0, r[4 * i + 1]);
      x1 = std::min(x1, r[4 * i + 2]);
      y1 = std::min(y1, r[4 * i + 3]);
      if (x1 <= x0 || y1 <= y0) continue;
    }
    // The y value needs no flip, because rows are stored top first.
    glScissor(x0, y0, x1 - x0, y1 - y0);
    if (mask != 0 && !QvDrawingSkipped()) glClear(mask);
  }
  glDisable(GL_SCISSOR_TEST);
  ForgetRasterMasks();
  rasterDirty_ = true;  // masks go back to the render states
  QvGlCheck("Clear");
  return D3D_OK;
}

// Copies a target's pixels into a surface in memory before it returns. Nothing is scaled or
// converted, so the sizes must match and the destination must be one of the two 32-bit formats.
HRESULT QvGlDevice::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) {
  auto* source = dynamic_cast<QvGlSurfaceBase*>(renderTarget);
  auto* dest = dynamic_cast<QvGlSurfaceBase*>(destSurface);
  if (source == nullptr || dest == nullptr) return D3DERR_INVALIDCALL;
  context_.MakeCurrent();
  const GLuint fbo = source->RenderFramebuffer();
  const D3DSURFACE_DESC& s = source->Desc();
  const D3DSURFACE_DESC& d = dest->Desc();
  int pitch = 0;
  uint8_t* bits = dest->CpuBits(&pitch);
  if (fbo == 0 || bits == nullptr || s.Width != d.Width || s.Height != d.Height ||
      (d.Format != D3DFMT_A8R8G8B8 && d.Format != D3DFMT_X8R8G8B8)) {
    return D3DERR_INVALIDCALL;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // OpenGL counts the row length in pixels, not bytes: a pitch of 2560 is 640 pixels. It is set
  // back to 0 afterwards so that later reads do not inherit it.
  glPixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
  QvGlReadPixelsBgra(0, 0, s.Width, s.Height, bits, pitch / 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // Making the source's framebuffer may have bound it for drawing too: the render target
  // gets both bindings back.
  gl_.fbo = ~0u;
  BindRenderTarget();
  QvGlCheck("GetRenderTargetData");
  // An opaque target's alpha has no meaning, so the fourth byte of each pixel is written as fully
  // opaque.
  if (source->Opaque()) {
    for (UINT y = 0; y < s.Height; ++y) {
      uint8_t* row = bits + static_cast<size_t>(y) * pitch;
      for (UINT x = 0; x < s.Width; ++x) row[4 * x + 3] = 0xFF;
    }
  }
  return D3D_OK;
}

// Starts the same copy as GetRenderTargetData but leaves the pixels to be fetched later with
// CollectRenderTargetData. The destination must be a QvGlPlainSurface, since that surface carries
// the pending read-back.
HRESULT QvGlDevice::GetRenderTargetDataAsync(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) {
  auto* source = dynamic_cast<QvGlSurfaceBase*>(renderTarget);
  auto* dest = dynamic_cast<QvGlPlainSurface*>(destSurface);
  if (source == nullptr || dest == nullptr) return D3DERR_INVALIDCALL;
  context_.MakeCurrent();
  const GLuint fbo = source->RenderFramebuffer();
  const D3DSURFACE_DESC& s = source->Desc();
  const D3DSURFACE_DESC& d = dest->Desc();
  if (fbo == 0 || s.Width != d.Width || s.Height != d.Height ||
      (d.Format != D3DFMT_A8R8G8B8 && d.Format != D3DFMT_X8R8G8B8)) {
    return D3DERR_INVALIDCALL;
  }
  dest->StartReadback(fbo, source->Opaque());
  gl_.fbo = ~0u;  // as in GetRenderTargetData: the render target gets both bindings back
  BindRenderTarget();
  QvGlCheck("GetRenderTargetDataAsync");
  return D3D_OK;
}

// Finishes a read-back begun by GetRenderTargetDataAsync, writing to the caller's memory. A row
// needs at least four bytes a pixel, so a surface 640 wide is refused with a pitch below 2560, and
// a surface with no read-back pending is refused as well.
HRESULT QvGlDevice::CollectRenderTargetData(IDirect3DSurface9* destSurface, void* bits, INT pitch) {
  auto* dest = dynamic_cast<QvGlPlainSurface*>(destSurface);
  if (dest == nullptr || bits == nullptr || pitch < static_cast<INT>(dest->Desc().Width) * 4 ||
      !dest->ReadbackPending())
    return D3DERR_INVALIDCALL;
  return dest->CollectReadbackInto(static_cast<uint8_t*>(bits), pitch) ? D3D_OK : D3DERR_DEVICELOST;
}

// ---------------------------------------------------------------------------------------
// Resource creation

bool QvGlDevice::FitsTextureLimits(const char* what, UINT width, UINT height, DWORD usage, GLint limit) const {
  // A plain texture is held to its own limit only. A render target must also pass the limits for
  // renderbuffers and viewports, which may be lower.
  std::string big;
  if (width > static_cast<UINT>(limit) || height > static_cast<UINT>(limit)) {
    big = std::to_string(width) + "x" + std::to_string(height) + " is larger than the driver's limit " +
          std::to_string(limit);
  } else if (usage & D3DUSAGE_RENDERTARGET) {
    big = TargetTooLarge(width, height);
  }
  if (big.empty()) return true;
  std::fprintf(stderr, "render device: %s %s\n", what, big.c_str());
  return false;
}

// A render-target texture gets its framebuffers now, so an unusable one fails its creation.
bool QvGlDevice::RenderTargetComplete(QvGlTextureBase* texture, UINT faces) {
  bool complete = true;
  // Stops at the first face that fails; a flat texture passes 1 as the count and a cube 6.
  for (UINT face = 0; face < faces && complete; ++face) complete = texture->RenderTargetComplete(face);
  gl_.fbo = ~0u;  // the checks bound other framebuffers
  BindRenderTarget();
  return complete;
}

// The pool asked for is not used: the texture is made as D3DPOOL_DEFAULT. The caller's pointer is
// set to null first and filled in only at the end, so it is null after any later failure.
HRESULT QvGlDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL,
                                  IDirect3DTexture9** texture, void**) {
  if (texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  QvGlFormat gl;
  if (width == 0 || height == 0 || !QvGlFormatOf(format, &gl)) return D3DERR_INVALIDCALL;
  if (!FitsTextureLimits("texture", width, height, usage, limits_.texture)) return D3DERR_INVALIDCALL;
  // Counts the levels of a full chain down to 1 x 1. For 256 x 64 the larger side decides: 256
  // shifted by 8 is still 1 and by 9 is 0, so there are 9 levels.
  UINT full = 1;
  while ((std::max(width, height) >> full) != 0) ++full;
  // Zero levels asks for the full chain, and a count beyond it is cut to it. A render target gets
  // a single level whatever was asked.
  if (levels == 0 || levels > full) levels = full;
  if (usage & D3DUSAGE_RENDERTARGET) levels = 1;
  context_.MakeCurrent();
  QvGlTexture* made = nullptr;
  try {
    made = new QvGlTexture(this, width, height, levels, usage, format, D3DPOOL_DEFAULT, gl);
  } catch (const std::bad_alloc&) {
    QvReportOutOfMemory("a " + SizeText(width, height) + " texture", sizeof(QvGlTexture));
    return E_OUTOFMEMORY;
  }
  if (made->OutOfMemory()) {
    QvReportOutOfMemory("the storage of a " + SizeText(width, height) + " texture", made->Bytes());
    made->Release();
    return E_OUTOFMEMORY;
  }
  if (!RenderTargetComplete(made, 1)) {
    made->Release();
    return D3DERR_NOTAVAILABLE;
  }
  *texture = made;
  QvGlCheck("CreateTexture");
  return D3D_OK;
}

// Follows the same steps as CreateTexture, with the cube map limit and one edge length for all
// faces.
HRESULT QvGlDevice::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL,
                                      IDirect3DCubeTexture9** texture, void**) {
  if (texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  QvGlFormat gl;
  if (edge == 0 || !QvGlFormatOf(format, &gl)) return D3DERR_INVALIDCALL;
  if (!FitsTextureLimits("cube texture", edge, edge, usage, limits_.cubeTexture)) return D3DERR_INVALIDCALL;
  UINT full = 1;
  while ((edge >> full) != 0) ++full;
  if (levels == 0 || levels > full) levels = full;
  if (usage & D3DUSAGE_RENDERTARGET) levels = 1;
  context_.MakeCurrent();
  QvGlCubeTexture* made = nullptr;
  try {
    made = new QvGlCubeTexture(this, edge, levels, usage, format, D3DPOOL_DEFAULT, gl);
  } catch (const std::bad_alloc&) {
    QvReportOutOfMemory("a " + SizeText(edge, edge) + " cube texture", sizeof(QvGlCubeTexture));
    return E_OUTOFMEMORY;
  }
  if (made->OutOfMemory()) {
    QvReportOutOfMemory("the storage of a " + SizeText(edge, edge) + " cube texture", made->Bytes());
    made->Release();
    return E_OUTOFMEMORY;
  }
  // All six faces must be usable as targets, or the texture is given up.
  if (!RenderTargetComplete(made, 6)) {
    made->Release();
    return D3DERR_NOTAVAILABLE;
  }
  *texture = made;
  QvGlCheck("CreateCubeTexture");
  return D3D_OK;
}

HRESULT QvGlDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, void**) {
  if (buffer == nullptr) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  // The largest size accepted is 256 MiB, or 268,435,456 bytes; an empty buffer is refused.
  if (length == 0 || length > (256u << 20)) return D3DERR_INVALIDCALL;
  context_.MakeCurrent();
  // The length is passed twice: first for the out-of-memory message, then as the constructor's own
  // argument.
  return MadeBuffer<QvGlVertexBuffer>(buffer, "a vertex buffer", length, this, length, usage, fvf, pool);
}

HRESULT QvGlDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** buffer, void**) {
  if (buffer == nullptr) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0 || length > (256u << 20) || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) {
    return D3DERR_INVALIDCALL;
  }
  context_.MakeCurrent();
  return MadeBuffer<QvGlIndexBuffer>(buffer, "an index buffer", length, this, length, usage, format, pool);
}

HRESULT QvGlDevice::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DSurface9** surface, void**) {
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  QvGlFormat gl;
  if (width == 0 || height == 0 || !QvGlFormatOf(format, &gl)) return D3DERR_INVALIDCALL;
  // Read-backs land here, so it is held to the render target limit.
  if (const std::string big = TargetTooLarge(width, height); !big.empty()) {
    std::fprintf(stderr, "render device: CreateOffscreenPlainSurface: %s\n", big.c_str());
    return D3DERR_INVALIDCALL;
  }
  try {
    *surface = new QvGlPlainSurface(this, width, height, format, pool, gl.bytesPerPixel);
  } catch (const std::bad_alloc&) {
    QvReportOutOfMemory("a " + SizeText(width, height) + " surface", sizeof(QvGlPlainSurface));
    return E_OUTOFMEMORY;
  }
  return D3D_OK;
}

// Clears each place where the device still points at a resource. The address is only compared,
// never followed, and no reference is released. The search does not stop at the first match, since
// one texture can be set on several stages.
void QvGlDevice::Forget(const void* resource) {
  for (DWORD s = 0; s < QvMaxTextureStages; ++s) {
    if (textures_[s] == resource) {
      textures_[s] = nullptr;
      glTextures_[s] = nullptr;
      texKinds_[s] = QvTexKind::None;
      textureDirty_ |= 1u << s;
      // The kind of texture on a stage is part of what selects the program, so the key must be
      // worked out again.
      keyDirty_ = true;
    }
  }
  if (stream_ == resource) {
    stream_ = nullptr;
    inputDirty_ = true;
  }
  if (indices_ == resource) indices_ = nullptr;
  if (vs_ == resource) {
    vs_ = nullptr;
    vsId_ = 0;
    keyDirty_ = true;
  }
  if (ps_ == resource) {
    ps_ = nullptr;
    psId_ = 0;
    keyDirty_ = true;
  }
  // Drawing falls back to the back buffer. The framebuffer record is spoiled so that the next
  // BindRenderTarget really binds it.
  if (renderTarget_ == resource) {
    renderTarget_ = backBuffer_.get();
    gl_.fbo = ~0u;
  }
}

// OpenGL may give a deleted texture's number to a new one. If a unit still recorded the old
// number, the new texture would seem to be bound already and its bind would be skipped. With id 7
// recorded on units 0 and 2, both records are spoiled and bits 0 and 2 of textureDirty_ are set.
void QvGlDevice::ForgetTextureId(GLuint id) {
  // id 0: someone bound a texture outside our tracking; forget what unit 0 holds.
  for (DWORD u = 0; u < QvMaxTextureStages; ++u) {
    if ((id != 0 && gl_.unit2d[u] == id) || (id == 0 && u == 0)) gl_.unit2d[u] = ~0u, textureDirty_ |= 1u << u;
    if ((id != 0 && gl_.unitCube[u] == id) || (id == 0 && u == 0)) gl_.unitCube[u] = ~0u, textureDirty_ |= 1u << u;
  }
}

// Equal source text for the same stage gets the same id, so shaders created twice can share
// programs. The stage letter is put before the text to keep equal bodies of different stages
// apart. The counter moves on only when the text is new.
uint32_t QvGlDevice::ShaderIdFor(char stage, const std::string& body) {
  const auto [found, added] = shaderIds_.try_emplace(stage + body, nextShaderId_);
  if (added) shaderBodies_[nextShaderId_++] = body;
  return found->second;
}

// self must point to a QvGlDevice. An unknown id yields a static empty string, so the returned
// reference stays valid after the call in that case too.
const std::string& QvGlDevice::BodyOf(void* self, uint32_t id) {
  static const std::string empty;
  auto& bodies = static_cast<QvGlDevice*>(self)->shaderBodies_;
  auto found = bodies.find(id);
  return found == bodies.end() ? empty : found->second;
}

// Builds the programs of a list written by the destructor, then draws with its recorded states.
// Both counts are zeroed first, so they are defined on every return. A list whose programs are not
// accepted is an error, but one whose states do not fit still succeeds with the programs alone.
HRESULT QvGlDevice::WarmUpPrograms(const void* list, size_t bytes, UINT* built, UINT* statesDrawn) {
  if (built != nullptr) *built = 0;
  if (statesDrawn != nullptr) *statesDrawn = 0;
  context_.MakeCurrent();
  unsigned count = 0;
  const size_t programBytes = QvProgramCache::ListBytes(list, bytes);
  const bool ours = programBytes != 0 && programs_.WarmUp(list, programBytes, &count);
  gl_.program = ~0u;  // building a program makes it current
  keyDirty_ = true;
  // Written before the check below, so the caller learns how many programs were built even when
  // the list is refused.
  if (built != nullptr) *built = count;
  if (!ours) return D3DERR_INVALIDCALL;
  WarmUpPresent();
  // The draw states follow the programs; a list without them (or of another build) only
  // builds the programs.
  const char* rest = static_cast<const char*>(list) + programBytes;
  const size_t restBytes = bytes - programBytes;
  DrawStateHeader header{};
  if (restBytes < sizeof header) return D3D_OK;
  // Copied out because the bytes after the programs need not be aligned for the structure.
  std::memcpy(&header, rest, sizeof header);
  // The remaining bytes must hold exactly the number of states the header claims. Were a state 200
  // bytes, 612 bytes would be a 12-byte header and 3 states, so only a count of 3 would pass.
  // Dividing the real size, instead of multiplying the claimed count, leaves nothing to overflow.
  if (std::memcmp(header.tag, DrawStateTag, sizeof DrawStateTag) != 0 || header.stateBytes != sizeof(QvGlDrawState) ||
      (restBytes - sizeof header) / sizeof(QvGlDrawState) != header.count ||
      (restBytes - sizeof header) % sizeof(QvGlDrawState) != 0) {
    return D3D_OK;
  }
  std::vector<QvGlDrawState> states(header.count);
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (header.count != 0) std::memcpy(states.data(), rest + sizeof header, states.size() * sizeof(QvGlDrawState));
  const unsigned drawn = WarmUpDraws(states.data(), states.size());
  if (statesDrawn != nullptr) *statesDrawn = drawn;
  return D3D_OK;
}

bool QvGlLoseContextForTest(IDirect3DDevice9* device) { return static_cast<QvGlDevice*>(device)->LoseContextForTest(); }

void QvGlRestoreContextForTest(IDirect3DDevice9* device) { static_cast<QvGlDevice*>(device)->RestoreContextForTest(); }

int QvGlSwapInterval(IDirect3DDevice9* device) {
  // SDL answers for whichever context is current, so this device's is made current first.
  static_cast<QvGlDevice*>(device)->MakeCurrent();
  return SDL_GL_GetSwapInterval();
}

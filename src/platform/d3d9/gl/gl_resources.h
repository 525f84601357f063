// Textures, surfaces, buffers and shaders of the OpenGL device.
//
// Every resource keeps a reference to its device, so the device (and its context) lives
// until the last resource is gone. Surfaces that belong to a texture, and the back buffer,
// count their references on their container, as the interface they imitate does.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/device.h"
#include "platform/d3d9/gl/ff_key.h"
#include "platform/d3d9/gl/gl_api.h"
#include "platform/d3d9/gl/gl_formats.h"
#include "platform/d3d9/gl/gl_readback.h"

class QvGlDevice;

// Reference counting plus the device reference every resource holds.
template <class Interface>
class QvGlResource : public Interface {
 public:
  explicit QvGlResource(QvGlDevice* device);
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  QvGlDevice* Device() const { return device_; }

 protected:
  ~QvGlResource() override;
  QvGlDevice* device_;

 private:
  std::atomic<ULONG> refs_{1};
};

// ---------------------------------------------------------------------------------------
// Surfaces

class QvGlSurfaceBase : public IDirect3DSurface9 {
 public:
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  // The framebuffer that renders into this surface; 0 when it is no render target.
  virtual GLuint RenderFramebuffer() { return 0; }
  // Memory a read-back may write; null when there is none.
  virtual uint8_t* CpuBits(int* pitch) {
    (void)pitch;
    return nullptr;
  }
  const D3DSURFACE_DESC& Desc() const { return desc_; }
  bool Opaque() const;

 protected:
  D3DSURFACE_DESC desc_{};
};

class QvGlTextureBase;

// One level (and face) of a texture; its references count on the texture.
class QvGlTextureSurface final : public QvGlSurfaceBase {
 public:
  QvGlTextureSurface(QvGlTextureBase* owner, UINT face, UINT level);
  ~QvGlTextureSurface();
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;
  GLuint RenderFramebuffer() override;
  uint8_t* CpuBits(int* pitch) override;
  // The framebuffer's depth attachment follows the device's depth buffer.
  void AttachDepth(GLuint depthRenderbuffer);
  // After a lost context: the framebuffer is made again when next asked for.
  void DropFramebuffer() {
    fbo_ = 0;
    attachedDepth_ = ~0u;
    incomplete_ = false;
  }

 private:
  QvGlTextureBase* owner_;
  UINT face_, level_;
  GLuint fbo_ = 0;
  GLuint attachedDepth_ = ~0u;
  bool incomplete_ = false;
};

// The device's back buffer; its references count on the device.
class QvGlBackBufferSurface final : public QvGlSurfaceBase {
 public:
  explicit QvGlBackBufferSurface(QvGlDevice* device) : device_(device) {}
  void Resize(UINT width, UINT height, D3DFORMAT format, GLuint fbo);
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT LockRect(D3DLOCKED_RECT*, const RECT*, DWORD) override { return D3DERR_INVALIDCALL; }
  HRESULT UnlockRect() override { return D3DERR_INVALIDCALL; }
  GLuint RenderFramebuffer() override { return fbo_; }

 private:
  QvGlDevice* device_;
  GLuint fbo_ = 0;
};

// A surface in system memory, the target of render-target read-backs. A read started with
// GetRenderTargetDataAsync lands in its bits when they are next asked for.
class QvGlPlainSurface final : public QvGlResource<QvGlSurfaceBase> {
 public:
  QvGlPlainSurface(QvGlDevice* device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, int bytesPerPixel);
  ~QvGlPlainSurface();
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override { return D3D_OK; }
  // Waits for a read under way; null when the driver lost it.
  uint8_t* CpuBits(int* pitch) override;
  // Reads framebuffer `fbo` (this surface's size) without waiting.
  void StartReadback(GLuint fbo, bool opaque);
  bool ReadbackPending() const { return readback_ != nullptr && readback_->Pending(); }
  // Waits for the read under way and writes it to `bits` instead of this surface's memory;
  // false when the driver lost it.
  bool CollectReadbackInto(uint8_t* bits, int pitch);

 private:
  bool CollectReadback();
  uint8_t* Bits();

  int bytesPerPixel_;
  // Made at the first lock or read: a surface that only passes reads on (the capture's
  // copies) never holds a frame of its own.
  std::vector<uint8_t> bits_;
  std::unique_ptr<QvGlReadback> readback_;  // made by the first asynchronous read
};

// ---------------------------------------------------------------------------------------
// Textures

class QvGlTextureBase {
 public:
  QvGlTextureBase(QvGlDevice* device, QvTexKind kind, UINT width, UINT height, UINT levels, DWORD usage,
                  D3DFORMAT format, D3DPOOL pool, const QvGlFormat& gl);
  virtual ~QvGlTextureBase();
  virtual ULONG AddRefContainer() = 0;
  virtual ULONG ReleaseContainer() = 0;

  GLuint Id() const { return id_; }
  GLenum Target() const { return kind_ == QvTexKind::Cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D; }
  QvTexKind Kind() const { return kind_; }
  UINT Levels() const { return levels_; }
  QvGlDevice* Owner() const { return device_; }
  HRESULT LevelDesc(UINT level, D3DSURFACE_DESC* desc) const;
  HRESULT Lock(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT Unlock(UINT face, UINT level);
  HRESULT Surface(UINT face, UINT level, IDirect3DSurface9** surface);
  // For render targets: builds the framebuffer of level 0 of face and checks it.
  bool RenderTargetComplete(UINT face);
  // The level's lockable memory; holds the level's contents unless keep is false. Null when
  // the memory could not be had (said then).
  uint8_t* LevelBits(UINT face, UINT level, int* pitch, bool keep = true);
  // The driver could not give the texture its storage: Bytes() were asked for.
  bool OutOfMemory() const { return outOfMemory_; }
  uint64_t Bytes() const { return bytes_; }
  // After a lost context: the texture is made again with the contents it keeps (on ES every
  // level keeps its copy; render targets start cleared, as when they were made).
  void Remake();

 protected:
  struct Level {
    UINT width = 0, height = 0;
    // The lockable copy: made on a lock, dropped after the first upload (the texture holds
    // the picture; a later lock reads it back) unless the texture is DYNAMIC.
    std::vector<uint8_t> bits;
    bool locked = false;
    bool readOnly = false;
    bool uploaded = false;   // an unlock put contents of ours into the texture
    bool generated = false;  // filled from level 0 by the driver
    unsigned uploads = 0;
    std::unique_ptr<QvGlTextureSurface> surface;
  };
  Level* LevelAt(UINT face, UINT level);
  void Upload(UINT face, UINT level);
  // The OpenGL texture with empty levels of the sizes given.
  void MakeStorage();
  // Sends the level's copy to the texture.
  void SendLevel(UINT face, UINT level);

  QvGlDevice* device_;
  QvTexKind kind_;
  UINT levels_;
  DWORD usage_;
  D3DFORMAT format_;
  D3DPOOL pool_;
  QvGlFormat gl_;
  GLuint id_ = 0;
  std::vector<Level> faces_;  // faces x levels
  uint64_t bytes_ = 0;        // of all levels and faces
  bool outOfMemory_ = false;
};

class QvGlTexture final : public QvGlResource<IDirect3DTexture9>, public QvGlTextureBase {
 public:
  QvGlTexture(QvGlDevice* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
              const QvGlFormat& gl);
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD GetLevelCount() override { return Levels(); }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return LevelDesc(level, desc); }
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override { return Surface(0, level, surface); }
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override {
    return Lock(0, level, locked, rect, flags);
  }
  HRESULT UnlockRect(UINT level) override { return Unlock(0, level); }
  ULONG AddRefContainer() override { return AddRef(); }
  ULONG ReleaseContainer() override { return Release(); }
};

class QvGlCubeTexture final : public QvGlResource<IDirect3DCubeTexture9>, public QvGlTextureBase {
 public:
  QvGlCubeTexture(QvGlDevice* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                  const QvGlFormat& gl);
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
  DWORD GetLevelCount() override { return Levels(); }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return LevelDesc(level, desc); }
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override {
    return Surface(face, level, surface);
  }
  HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override {
    return Lock(face, level, locked, rect, flags);
  }
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override { return Unlock(face, level); }
  ULONG AddRefContainer() override { return AddRef(); }
  ULONG ReleaseContainer() override { return Release(); }
};

// The texture behind a base-texture pointer of this backend; null for anything else.
QvGlTextureBase* QvGlTextureOf(IDirect3DBaseTexture9* texture);

// ---------------------------------------------------------------------------------------
// Buffers: a lockable copy in memory, uploaded on unlock.

class QvGlBufferStore {
 public:
  // indices: an index buffer (WebGL keeps those apart from all others).
  QvGlBufferStore(UINT length, DWORD usage, bool indices);
  ~QvGlBufferStore();
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  GLuint Id() const { return id_; }
  UINT Length() const { return length_; }
  bool OutOfMemory() const { return outOfMemory_; }  // the driver could not give it storage
  // After a lost context: the buffer is made again with the copy it keeps (on ES, always).
  void Remake();

 private:
  void MakeStorage();

  GLuint id_ = 0;
  UINT length_;
  bool outOfMemory_ = false;
  bool indices_;
  // The lockable copy: dropped after the first upload unless the buffer is DYNAMIC (a later
  // lock reads the buffer back, and a buffer written again keeps its copy from then on).
  std::vector<uint8_t> bits_;
  bool dynamic_;
  bool filled_ = false;  // the buffer holds contents of ours
  unsigned uploads_ = 0;
  bool locked_ = false;
  UINT lockOffset_ = 0, lockSize_ = 0;
  DWORD lockFlags_ = 0;
};

// A vertex or index buffer: its description and the GL buffer store that holds its bytes.
template <class Interface, class Desc, D3DRESOURCETYPE Type>
class QvGlBuffer : public QvGlResource<Interface> {
 public:
  QvGlBuffer(QvGlDevice* device, const Desc& desc);
  ~QvGlBuffer() override;
  D3DRESOURCETYPE GetType() override { return Type; }
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(Desc* desc) override;
  GLuint Id() const { return store_.Id(); }
  bool OutOfMemory() const { return store_.OutOfMemory(); }

 protected:
  QvGlBufferStore store_;
  Desc desc_{};
};

class QvGlVertexBuffer final : public QvGlBuffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC, D3DRTYPE_VERTEXBUFFER> {
 public:
  QvGlVertexBuffer(QvGlDevice* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
      : QvGlBuffer(device, {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf}) {}
};

class QvGlIndexBuffer final : public QvGlBuffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC, D3DRTYPE_INDEXBUFFER> {
 public:
  QvGlIndexBuffer(QvGlDevice* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
      : QvGlBuffer(device, {format, D3DRTYPE_INDEXBUFFER, usage, pool, length}) {}
  D3DFORMAT Format() const { return desc_.Format; }
};

// ---------------------------------------------------------------------------------------
// Shaders: the GLSL body and a number that names it in program keys.

template <class Interface>
class QvGlShader final : public QvGlResource<Interface> {
 public:
  QvGlShader(QvGlDevice* device, uint32_t id) : QvGlResource<Interface>(device), id_(id) {}
  uint32_t Id() const { return id_; }

 private:
  uint32_t id_;
};
using QvGlVertexShader = QvGlShader<IDirect3DVertexShader9>;
using QvGlPixelShader = QvGlShader<IDirect3DPixelShader9>;

// Resources of the null backend: surfaces, textures, cube textures, vertex and index
// buffers and shaders, all with real memory behind their locks.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d9/null/null_object.h"

namespace qvnull {

// The pixels of one surface or texture level.
class Storage {
 public:
  Storage(const D3DSURFACE_DESC& desc, bool lockable);
  // The reference points into this object, so it is good only as long as the Storage stays where
  // it is.
  const D3DSURFACE_DESC& Desc() const { return desc_; }
  HRESULT Lock(D3DLOCKED_RECT* locked, const RECT* rect);
  HRESULT Unlock();
  std::vector<uint8_t>& Bits() { return bits_; }
  // Swapping with an empty temporary gives the memory back at once; clear() would keep the
  // capacity. Pointers taken from Bits() before this call dangle after it.
  void Free() { std::vector<uint8_t>().swap(bits_); }

 private:
  D3DSURFACE_DESC desc_;
  bool lockable_;
  bool locked_ = false;
  std::vector<uint8_t> bits_;
};

// A surface: standalone (own count, own pixels) or part of a texture or the device.
template <typename Base>
class SurfaceOf : public Base {
 public:
  // Keeps the pointer without copying pixels, so the Storage must stay at the same address for as
  // long as the surface is used. The remaining arguments go unchanged to Base, which is how one
  // template serves both the counted and the borrowed kind.
  template <typename... Args>
  SurfaceOf(Storage* storage, Args&&... args) : Base(std::forward<Args>(args)...), storage_(storage) {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;
  Storage* Pixels() { return storage_; }

 private:
  Storage* storage_;
};

class OwnSurface : public SurfaceOf<Counted<IDirect3DSurface9>> {
 public:
  // own_ is a member and is therefore constructed after the SurfaceOf base. The base may store its
  // address but must not read through it during construction.
  OwnSurface(const D3DSURFACE_DESC& desc, bool lockable);
 protected:
  // Drops the pixels only; the object and its description remain.
  void Free() override { own_.Free(); }
 private:
  Storage own_;
};

using PartSurface = SurfaceOf<Borrowed<IDirect3DSurface9>>;

// Surfaces of either kind as the device sees them.
Storage* PixelsOf(IDirect3DSurface9* surface);

class NullTexture : public Counted<IDirect3DTexture9> {
 public:
  NullTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD GetLevelCount() override;
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;

 protected:
  void Free() override;

 private:
  // A PartSurface holds a bare Storage pointer, and growing this vector would move its elements
  // and leave such pointers stale.
  std::vector<Storage> levels_;
  std::vector<PartSurface*> surfaces_;
};

class NullCubeTexture : public Counted<IDirect3DCubeTexture9> {
 public:
  NullCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
  DWORD GetLevelCount() override;
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;

 protected:
  void Free() override;

 private:
  Storage* Face(D3DCUBEMAP_FACES face, UINT level);
  // The stride of the flat index below: with 3 levels, level 1 of face 2 is element 2 * 3 + 1 = 7,
  // and six faces take 18 elements.
  UINT levelCount_;
  std::vector<Storage> faces_;  // face * levelCount_ + level
  std::vector<PartSurface*> surfaces_;
};

// Vertex and index buffers share everything but their description.
class BufferMemory {
 public:
  // The memory is allocated here and starts as zero bytes, length of them.
  BufferMemory(UINT length, DWORD usage, D3DPOOL pool) : length_(length), usage_(usage), pool_(pool), bits_(length) {}
  HRESULT Lock(const char* name, uint32_t id, UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock(const char* name, uint32_t id);
  std::vector<uint8_t>& Bits() { return bits_; }
  void Free() { std::vector<uint8_t>().swap(bits_); }

 protected:
  UINT length_;
  DWORD usage_;
  D3DPOOL pool_;
  // A number where Storage has only a flag, so it can hold more than one open lock.
  int locks_ = 0;
  std::vector<uint8_t> bits_;
};

// A vertex or index buffer: its description, and the name its calls are logged under.
template <typename Interface, typename Desc>
class NullBuffer : public Counted<Interface>, public BufferMemory {
 public:
  // The bases are built before desc_, so they read the desc parameter and not the member. Memory
  // size and reported Size come from the same field and cannot disagree at the start.
  NullBuffer(QvNullKind kind, const char* name, const Desc& desc)
      : Counted<Interface>(kind), BufferMemory(desc.Size, desc.Usage, desc.Pool), name_(name), desc_(desc) {}
  D3DRESOURCETYPE GetType() override { return desc_.Type; }
  // Hides the Lock of BufferMemory, which also takes a name and id, so a call to that one needs
  // the class name in front.
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(Desc* desc) override;

 protected:
  // The qualified name matters: a plain Free() would call this override again without end.
  void Free() override { BufferMemory::Free(); }

 private:
  std::string name_;
  Desc desc_;
};

class NullVertexBuffer : public NullBuffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC> {
 public:
  // The description is filled by position, so the order must match the struct: format, type,
  // usage, pool, size, FVF. length lands in Size, from which NullBuffer sizes the memory.
  NullVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
      : NullBuffer(QvNullKind::VertexBuffer, "VertexBuffer",
                   {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf}) {}
};

class NullIndexBuffer : public NullBuffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC> {
 public:
  NullIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
      : NullBuffer(QvNullKind::IndexBuffer, "IndexBuffer", {format, D3DRTYPE_INDEXBUFFER, usage, pool, length}) {}
};

template <typename Interface>
class NullShader : public Counted<Interface> {
 public:
  NullShader(QvNullKind kind, std::string source) : Counted<Interface>(kind), Source(std::move(source)) {}
  std::string Source;

 protected:
  // Source reads as an empty string after this, while the shader object itself lives on.
  void Free() override { std::string().swap(Source); }
};

}  // namespace qvnull

/*
 * Implements the Direct3D surfaces, textures and buffers on top of OpenGL objects. A lock hands
 * out memory on the CPU side, and the unlock sends it to the OpenGL object; after a first upload
 * that copy is often dropped and read back if a later lock needs it, except with ES, where it
 * stays. Textures and buffer stores register with the device, and their Remake makes new objects
 * and refills them from the copies still held. Surfaces of a texture share its reference count.
 * OpenGL work here needs the device's context current, and texture work goes through unit 0, after
 * which the device is told to forget what it tracked.
 */
#include "platform/d3d9/gl/gl_resources.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/d3d9/device_report.h"
#include "platform/d3d9/gl/gl_debug.h"
#include "platform/d3d9/gl/gl_device_impl.h"
#include "platform/d3d9/gl/gl_dialect.h"

// Each resource holds a reference to the device, so the device outlives it.
template <class Interface>
QvGlResource<Interface>::QvGlResource(QvGlDevice* device) : device_(device) {
  device_->AddRef();
}

template <class Interface>
QvGlResource<Interface>::~QvGlResource() {
  // Forget has to come before Release, which may drop the last reference to the device.
  device_->Forget(this);
  device_->Release();
}

// The member functions are defined in this source file, so an interface used elsewhere must be
// listed here or linking fails.
template class QvGlResource<QvGlSurfaceBase>;
template class QvGlResource<IDirect3DTexture9>;
template class QvGlResource<IDirect3DCubeTexture9>;
template class QvGlResource<IDirect3DVertexBuffer9>;
template class QvGlResource<IDirect3DIndexBuffer9>;
template class QvGlResource<IDirect3DVertexShader9>;
template class QvGlResource<IDirect3DPixelShader9>;

namespace {

std::string SizeText(UINT width, UINT height) { return std::to_string(width) + "x" + std::to_string(height); }

// Makes `bits` a copy of `bytes` zeros. When the memory cannot be had, says so naming what
// it was for (what() is only built then) and returns false, bits left empty.
template <class What>
bool AllocateCopy(std::vector<uint8_t>& bits, size_t bytes, const What& what) {
  try {
    bits.assign(bytes, 0);
    return true;
  } catch (const std::bad_alloc&) {
    // Swapping with a new vector gives the memory back, and an empty vector is what the callers
    // read as "no copy yet".
    std::vector<uint8_t>().swap(bits);
    QvReportOutOfMemory(what(), bytes);
    return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Surfaces

HRESULT QvGlSurfaceBase::GetDesc(D3DSURFACE_DESC* desc) {
  if (desc == nullptr) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return D3D_OK;
}

// A format QvGlFormatOf does not know counts as opaque.
bool QvGlSurfaceBase::Opaque() const {
  QvGlFormat f;
  return !QvGlFormatOf(desc_.Format, &f) || f.opaque;
}

// owner_ is a plain pointer without a reference: the texture owns its surfaces, and a reference
// back would keep both alive for good.
QvGlTextureSurface::QvGlTextureSurface(QvGlTextureBase* owner, UINT face, UINT level)
    : owner_(owner), face_(face), level_(level) {
  owner_->LevelDesc(level, &desc_);
}

// Without a framebuffer there is nothing in OpenGL to free and no context switch. The device
// forgets the surface before the name is deleted, since OpenGL may give the same number to a later
// framebuffer.
QvGlTextureSurface::~QvGlTextureSurface() {
  if (fbo_ != 0) {
    owner_->Owner()->MakeCurrent();
    owner_->Owner()->Forget(this);
    glDeleteFramebuffers(1, &fbo_);
  }
}

// The surface has no count of its own: a reference to it is one to the texture, so the surface
// stays valid while the texture is held by anyone.
ULONG QvGlTextureSurface::AddRef() { return owner_->AddRefContainer(); }
ULONG QvGlTextureSurface::Release() { return owner_->ReleaseContainer(); }

HRESULT QvGlTextureSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  return owner_->Lock(face_, level_, locked, rect, flags);
}
HRESULT QvGlTextureSurface::UnlockRect() { return owner_->Unlock(face_, level_); }

// Render targets have their pixels in OpenGL only, so they give null here and pitch is not
// written.
uint8_t* QvGlTextureSurface::CpuBits(int* pitch) {
  if (desc_.Usage & D3DUSAGE_RENDERTARGET) return nullptr;
  return owner_->LevelBits(face_, level_, pitch);
}

// Made on first use and kept. A framebuffer that turns out incomplete is remembered in
// incomplete_, so later calls return 0 without trying again. GL_FRAMEBUFFER is left bound to a
// newly made one but untouched when it existed already, so callers cannot rely on the binding.
GLuint QvGlTextureSurface::RenderFramebuffer() {
  if (!(desc_.Usage & D3DUSAGE_RENDERTARGET) || incomplete_) return 0;
  if (fbo_ == 0) {
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (owner_->Kind() == QvTexKind::Cube) {
      // The six face targets are consecutive values in the order Direct3D numbers its faces: face
      // 2 gives GL_TEXTURE_CUBE_MAP_POSITIVE_Y.
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face_, owner_->Id(),
                             level_);
    } else {
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, owner_->Id(), level_);
    }
    if (!QvFramebufferComplete("a render-target texture")) {
      incomplete_ = true;
      return 0;
    }
  }
  return fbo_;
}

// Works on the framebuffer bound to GL_FRAMEBUFFER, so this surface's own must be bound first. The
// last attachment is remembered, which saves the call and the completeness check when the depth
// buffer has not changed; 0 detaches it.
void QvGlTextureSurface::AttachDepth(GLuint depthRenderbuffer) {
  if (attachedDepth_ == depthRenderbuffer) return;
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
  attachedDepth_ = depthRenderbuffer;
  QvFramebufferComplete("a render-target texture with the depth buffer");
}

// Only records the new description and framebuffer name; nothing is created or deleted. Clearing
// desc_ first leaves the fields not set below, such as the multisample ones, at zero.
void QvGlBackBufferSurface::Resize(UINT width, UINT height, D3DFORMAT format, GLuint fbo) {
  desc_ = {};
  desc_.Format = format;
  desc_.Type = D3DRTYPE_SURFACE;
  desc_.Usage = D3DUSAGE_RENDERTARGET;
  desc_.Pool = D3DPOOL_DEFAULT;
  desc_.Width = width;
  desc_.Height = height;
  fbo_ = fbo;
}

// References go to the device, so holding the back buffer keeps the whole device alive.
ULONG QvGlBackBufferSurface::AddRef() { return device_->AddRef(); }
ULONG QvGlBackBufferSurface::Release() { return device_->Release(); }

// No pixel memory is taken yet; Bits does that when the pixels are first needed.
QvGlPlainSurface::QvGlPlainSurface(QvGlDevice* device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                   int bytesPerPixel)
    : QvGlResource<QvGlSurfaceBase>(device), bytesPerPixel_(bytesPerPixel) {
  desc_.Format = format;
  desc_.Type = D3DRTYPE_SURFACE;
  desc_.Pool = pool;
  desc_.Width = width;
  desc_.Height = height;
}

// New memory is zeroed. The vector is not resized afterwards, so pointers from earlier locks stay
// valid for the life of the surface. Null means the allocation failed, which has been reported by
// then.
uint8_t* QvGlPlainSurface::Bits() {
  if (bits_.empty() &&
      !AllocateCopy(bits_, static_cast<size_t>(desc_.Width) * desc_.Height * bytesPerPixel_,
                    [&] { return "the pixels of a " + SizeText(desc_.Width, desc_.Height) + " surface"; }))
    return nullptr;
  return bits_.data();
}

// The readback deletes its fence and buffer when destroyed, so it is reset here, right after the
// context is made current, and not left to the member's own destruction.
QvGlPlainSurface::~QvGlPlainSurface() {
  if (readback_ != nullptr) {
    device_->MakeCurrent();
    readback_.reset();
  }
}

// The readback object is kept between reads so its pixel buffer can be used again. The pixels
// reach the surface only when one of the collecting calls runs.
void QvGlPlainSurface::StartReadback(GLuint fbo, bool opaque) {
  if (readback_ == nullptr) readback_ = std::make_unique<QvGlReadback>();
  readback_->Start(fbo, desc_.Width, desc_.Height, opaque);
}

// Nothing pending counts as success. If the memory cannot be had, the read stays pending and a
// later call can still collect it; once Finish has run it is used up, whatever the result.
bool QvGlPlainSurface::CollectReadback() {
  if (readback_ == nullptr || !readback_->Pending()) return true;
  device_->MakeCurrent();
  uint8_t* bits = Bits();
  if (bits == nullptr) return false;
  const bool collected = readback_->Finish(bits, static_cast<int>(desc_.Width) * bytesPerPixel_);
  QvGlCheck("GetRenderTargetDataAsync (collecting)");
  return collected;
}

// Nothing pending is a failure here, because the caller's memory would receive no pixels. The read
// goes past bits_, so a later lock of this surface does not show it.
bool QvGlPlainSurface::CollectReadbackInto(uint8_t* bits, int pitch) {
  if (readback_ == nullptr || !readback_->Pending()) return false;
  device_->MakeCurrent();
  const bool collected = readback_->Finish(bits, pitch);
  QvGlCheck("CollectRenderTargetData");
  return collected;
}

HRESULT QvGlPlainSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
  if (locked == nullptr) return D3DERR_INVALIDCALL;
  // A pending read is finished before a pointer goes out; otherwise the caller would see the old
  // pixels and a later collect would write over what it changes.
  if (!CollectReadback()) return D3DERR_DEVICELOST;
  const int pitch = static_cast<int>(desc_.Width) * bytesPerPixel_;
  size_t offset = 0;
  if (rect != nullptr) {
    // Right and bottom are exclusive, so they may equal the width and height, while an empty or
    // reversed rectangle is refused.
    if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(desc_.Width) ||
        rect->bottom > static_cast<LONG>(desc_.Height) || rect->left >= rect->right || rect->top >= rect->bottom) {
      return D3DERR_INVALIDCALL;
    }
    // For a surface 64 pixels wide with 4 bytes each the pitch is 256, and a rectangle starting at
    // left 10, top 2 begins at 2 * 256 + 10 * 4 = 552.
    offset = static_cast<size_t>(rect->top) * pitch + static_cast<size_t>(rect->left) * bytesPerPixel_;
  }
  uint8_t* bits = Bits();
  if (bits == nullptr) return E_OUTOFMEMORY;
  locked->Pitch = pitch;
  locked->pBits = bits + offset;
  return D3D_OK;
}

uint8_t* QvGlPlainSurface::CpuBits(int* pitch) {
  *pitch = static_cast<int>(desc_.Width) * bytesPerPixel_;
  if (!CollectReadback()) return nullptr;
  return Bits();
}

// ---------------------------------------------------------------------------------------
// Textures

QvGlTextureBase::QvGlTextureBase(QvGlDevice* device, QvTexKind kind, UINT width, UINT height, UINT levels, DWORD usage,
                                 D3DFORMAT format, D3DPOOL pool, const QvGlFormat& gl)
    : device_(device), kind_(kind), levels_(levels), usage_(usage), format_(format), pool_(pool), gl_(gl) {
  const UINT faces = kind == QvTexKind::Cube ? 6 : 1;
  // Levels are stored face after face at face * levels + level: in a cube with 4 levels, level 1
  // of face 2 is entry 9. The vector keeps this size, so pointers to its entries stay valid.
  faces_.resize(static_cast<size_t>(faces) * levels);
  for (UINT level = 0; level < levels; ++level) {
    // Sides halve per level and stop at 1: a 64 x 16 texture has 2 x 1 texels at level 5, where 16
    // >> 5 would be 0.
    const UINT w = std::max(1u, width >> level), h = std::max(1u, height >> level);
    for (UINT face = 0; face < faces; ++face) {
      Level& l = faces_[face * levels + level];
      l.width = w;
      l.height = h;
      bytes_ += static_cast<uint64_t>(w) * h * gl.bytesPerPixel;
    }
  }
  MakeStorage();
  device_->Track(this);
}

// Gives each level of each face storage without contents. Remake calls it too and id_ is simply
// overwritten, because the old name went with the lost context.
void QvGlTextureBase::MakeStorage() {
  glGenTextures(1, &id_);
  glActiveTexture(GL_TEXTURE0);
  const GLenum target = Target();
  glBindTexture(target, id_);
  const UINT faces = kind_ == QvTexKind::Cube ? 6 : 1;
  for (UINT level = 0; level < levels_; ++level) {
    for (UINT face = 0; face < faces; ++face) {
      const Level& l = faces_[face * levels_ + level];
      const GLenum image = kind_ == QvTexKind::Cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
      glTexImage2D(image, level, gl_.internalFormat, l.width, l.height, 0, gl_.uploadFormat, gl_.uploadType, nullptr);
    }
  }
  // One test after the loops is enough, since OpenGL keeps an error until it is asked for. The
  // constructor does not fail: the result is only kept in outOfMemory_.
  outOfMemory_ = QvGlOutOfMemory("glTexImage2D");
  glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
  // The default maximum level is far higher, and a texture whose chain stops early would count as
  // incomplete. With 3 levels the range becomes 0 to 2.
  glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels_) - 1);
  QvGlApplySwizzle(target, gl_);
  device_->ForgetTextureId(0);  // the binding above replaced whatever unit state we tracked
}

// Contents come back for levels that were uploaded and still have their copy, which with ES is
// each uploaded level. Others get storage only, render targets among them.
void QvGlTextureBase::Remake() {
  MakeStorage();
  const UINT faces = kind_ == QvTexKind::Cube ? 6 : 1;
  bool generated = false;
  for (UINT face = 0; face < faces; ++face) {
    for (UINT level = 0; level < levels_; ++level) {
      Level& l = faces_[face * levels_ + level];
      // The surfaces' framebuffers belonged to the old context as well and pointed at the old
      // texture.
      if (l.surface) l.surface->DropFramebuffer();
      generated |= l.generated;
      if (l.uploaded && !l.bits.empty()) SendLevel(face, level);
    }
  }
  // Done after the loops because a cube map needs level 0 of all six faces in place before its
  // smaller levels can be generated.
  if (generated) {
    glBindTexture(Target(), id_);
    glGenerateMipmap(Target());
  }
  device_->ForgetTextureId(0);
}

// The context has to be current before faces_ is cleared, as the surfaces delete their
// framebuffers and reach the device through this object. The device forgets the texture's name
// before it is freed, since OpenGL may hand the number out again.
QvGlTextureBase::~QvGlTextureBase() {
  device_->Untrack(this);
  device_->MakeCurrent();
  faces_.clear();  // surfaces first: they may own framebuffers
  device_->ForgetTextureId(id_);
  glDeleteTextures(1, &id_);
}

// The bounds check for the other methods: a face or level outside the texture gives null.
QvGlTextureBase::Level* QvGlTextureBase::LevelAt(UINT face, UINT level) {
  const UINT faces = kind_ == QvTexKind::Cube ? 6 : 1;
  if (face >= faces || level >= levels_) return nullptr;
  return &faces_[face * levels_ + level];
}

HRESULT QvGlTextureBase::LevelDesc(UINT level, D3DSURFACE_DESC* desc) const {
  if (desc == nullptr || level >= levels_) return D3DERR_INVALIDCALL;
  *desc = {};
  desc->Format = format_;
  desc->Type = D3DRTYPE_SURFACE;
  desc->Usage = usage_;
  desc->Pool = pool_;
  // Indexing with the level alone reads face 0, which serves for all faces because they have the
  // same sizes.
  desc->Width = faces_[level].width;
  desc->Height = faces_[level].height;
  return D3D_OK;
}

// Returns the CPU copy of a level, making it when there is none. With keep false a new copy stays
// zeroed instead of being filled from the texture. Rows are packed without padding, so the pitch
// is exactly width times bytesPerPixel.
uint8_t* QvGlTextureBase::LevelBits(UINT face, UINT level, int* pitch, bool keep) {
  Level* l = LevelAt(face, level);
  if (l == nullptr) return nullptr;
  *pitch = static_cast<int>(l->width) * gl_.bytesPerPixel;
  if (l->bits.empty()) {
    if (!AllocateCopy(l->bits, static_cast<size_t>(*pitch) * l->height, [&] {
          return "the pixels of level " + std::to_string(level) + " of a " + SizeText(l->width, l->height) +
                 (kind_ == QvTexKind::Cube ? " cube face" : " texture");
        }))
      return nullptr;
    // ES cannot read a texture back; it keeps its copies instead (Upload), so only a level
    // made by glGenerateMipmap starts from zeros there.
    if (keep && (l->uploaded || l->generated) && !QvGlEs()) {
      // The copy was dropped after upload: the texture has the contents.
      device_->MakeCurrent();
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(Target(), id_);
      // Rows in the copy are packed: 3 texels of 2 bytes take 6 bytes, and the default alignment
      // of 4 would space them 8 apart and write past the end.
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glPixelStorei(GL_PACK_ROW_LENGTH, 0);
      const GLenum image = kind_ == QvTexKind::Cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
      glGetTexImage(image, static_cast<GLint>(level), gl_.uploadFormat, gl_.uploadType, l->bits.data());
      device_->ForgetTextureId(0);
    }
  }
  return l->bits.data();
}

HRESULT QvGlTextureBase::Lock(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  Level* l = LevelAt(face, level);
  // A level takes one lock at a time, and render targets cannot be locked through here at all.
  if (l == nullptr || locked == nullptr || l->locked || (usage_ & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
  int pitch = 0;
  // A whole-level lock that discards needs no read-back of what the texture holds.
  const bool discard = (flags & D3DLOCK_DISCARD) != 0 && rect == nullptr;
  // Unlock sends the whole level, so when only a rectangle is locked the texels around it must be
  // right even if the caller discards.
  uint8_t* bits = LevelBits(face, level, &pitch, !discard);
  if (bits == nullptr) return E_OUTOFMEMORY;  // said where it ran out
  size_t offset = 0;
  if (rect != nullptr) {
    if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(l->width) ||
        rect->bottom > static_cast<LONG>(l->height) || rect->left >= rect->right || rect->top >= rect->bottom) {
      return D3DERR_INVALIDCALL;
    }
    offset = static_cast<size_t>(rect->top) * pitch + static_cast<size_t>(rect->left) * gl_.bytesPerPixel;
  }
  // Set only after the checks have passed, so a refused lock leaves the level free.
  l->locked = true;
  l->readOnly = (flags & D3DLOCK_READONLY) != 0;
  locked->Pitch = pitch;
  locked->pBits = bits + offset;
  return D3D_OK;
}

// The whole level is sent even when a rectangle was locked. A read-only lock sends nothing and
// leaves the upload count alone.
HRESULT QvGlTextureBase::Unlock(UINT face, UINT level) {
  Level* l = LevelAt(face, level);
  if (l == nullptr || !l->locked) return D3DERR_INVALIDCALL;
  l->locked = false;
  if (!l->readOnly) Upload(face, level);
  return D3D_OK;
}

// Sends the CPU copy, which must exist, and changes none of the level's flags, so Remake can use
// it without counting as a new upload. The texture stays bound to unit 0; the callers tell the
// device.
void QvGlTextureBase::SendLevel(UINT face, UINT level) {
  Level* l = LevelAt(face, level);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(Target(), id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  const GLenum image = kind_ == QvTexKind::Cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
  // Rows go up top first: texture coordinate v = 0 is the first row in memory.
  std::vector<uint8_t> converted;
  // The result may point into converted, which therefore has to live until the upload call below
  // has returned.
  const void* texels = QvGlUploadBits(gl_, l->bits.data(), static_cast<size_t>(l->width) * l->height, &converted);
  glTexSubImage2D(image, level, 0, 0, l->width, l->height, gl_.uploadFormat, gl_.uploadType, texels);
}

void QvGlTextureBase::Upload(UINT face, UINT level) {
  Level* l = LevelAt(face, level);
  device_->MakeCurrent();
  SendLevel(face, level);
  const GLenum target = Target();
  l->uploaded = true;
  l->generated = false;
  ++l->uploads;
  // Levels nobody fills follow level 0.
  if (level == 0 && levels_ > 1) {
    // Tests uploaded and not generated, so each new level 0 refreshes levels that were themselves
    // generated. Once another level of this face has been filled by a lock, generation stops and
    // the caller's own levels stay.
    bool othersEmpty = true;
    for (UINT i = 1; i < levels_; ++i) othersEmpty &= !LevelAt(face, i)->uploaded;
    if (othersEmpty) {
      glGenerateMipmap(target);
      for (UINT i = 1; i < levels_; ++i) LevelAt(face, i)->generated = true;
    }
  }
  device_->ForgetTextureId(0);
  // Most pictures are written once: the texture keeps them, the copy goes. A texture
  // written again keeps its copy from then on, so repeated locks do not read back. Dynamic
  // ones too: the picture helpers make every texture they fill dynamic (screen-sized
  // sprites, pictures), and nearly all are never written again.
  if (l->uploads == 1 && !QvGlEs()) std::vector<uint8_t>().swap(l->bits);
}

// Building the framebuffer is the test: it shows whether the driver can draw to this format before
// a draw depends on it. Textures that are not render targets pass without one.
bool QvGlTextureBase::RenderTargetComplete(UINT face) {
  if (!(usage_ & D3DUSAGE_RENDERTARGET)) return true;
  Level* l = LevelAt(face, 0);
  if (l == nullptr) return false;
  if (!l->surface) l->surface = std::make_unique<QvGlTextureSurface>(this, face, 0);
  return l->surface->RenderFramebuffer() != 0;
}

// The surface is made on the first request and kept, so asking again gives the same pointer. Each
// success adds a reference the caller must release; on failure the output is null when there is
// one to write.
HRESULT QvGlTextureBase::Surface(UINT face, UINT level, IDirect3DSurface9** surface) {
  Level* l = LevelAt(face, level);
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (l == nullptr) return D3DERR_INVALIDCALL;
  if (!l->surface) l->surface = std::make_unique<QvGlTextureSurface>(this, face, level);
  AddRefContainer();
  *surface = l->surface.get();
  return D3D_OK;
}

QvGlTexture::QvGlTexture(QvGlDevice* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                         D3DPOOL pool, const QvGlFormat& gl)
    : QvGlResource<IDirect3DTexture9>(device),
      QvGlTextureBase(device, QvTexKind::Flat, width, height, levels, usage, format, pool, gl) {}

QvGlCubeTexture::QvGlCubeTexture(QvGlDevice* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                                 D3DPOOL pool, const QvGlFormat& gl)
    : QvGlResource<IDirect3DCubeTexture9>(device),
      QvGlTextureBase(device, QvTexKind::Cube, edge, edge, levels, usage, format, pool, gl) {}

// The texture base is not reachable from the Direct3D interface by a plain cast, so the two
// concrete classes are tried in turn; anything else gives null.
QvGlTextureBase* QvGlTextureOf(IDirect3DBaseTexture9* texture) {
  if (texture == nullptr) return nullptr;
  if (auto* t = dynamic_cast<QvGlTexture*>(texture)) return t;
  if (auto* c = dynamic_cast<QvGlCubeTexture*>(texture)) return c;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Buffers

QvGlBufferStore::QvGlBufferStore(UINT length, DWORD usage, bool indices)
    : length_(length), indices_(indices), dynamic_((usage & D3DUSAGE_DYNAMIC) != 0) {
  MakeStorage();
}

// MakeStorage leaves the new buffer bound to GL_COPY_WRITE_BUFFER, which the refill relies on. A
// buffer whose copy was dropped gets storage only.
void QvGlBufferStore::Remake() {
  MakeStorage();
  if (filled_ && !bits_.empty()) glBufferSubData(GL_COPY_WRITE_BUFFER, 0, length_, bits_.data());
}

void QvGlBufferStore::MakeStorage() {
  glGenBuffers(1, &id_);
  if (indices_ && QvGlEs()) {
    // WebGL gives a buffer its kind at its first binding, and a buffer first bound for copies
    // can never hold indices: an index buffer is first bound as one, in the default vertex
    // array object (the device draws with its own).
    GLint vao = 0;
    // The index binding is part of the bound vertex array object, so the current one is put aside
    // and restored; otherwise its own index buffer would be replaced.
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id_);
    glBindVertexArray(static_cast<GLuint>(vao));
  }
  // The copy target belongs to no vertex array object, so filling a buffer through it does not
  // disturb what draws use.
  glBindBuffer(GL_COPY_WRITE_BUFFER, id_);
  glBufferData(GL_COPY_WRITE_BUFFER, length_, nullptr, dynamic_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  outOfMemory_ = QvGlOutOfMemory("glBufferData");
}

QvGlBufferStore::~QvGlBufferStore() { glDeleteBuffers(1, &id_); }

HRESULT QvGlBufferStore::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  if (data == nullptr) return D3DERR_INVALIDCALL;
  *data = nullptr;
  // The offset is checked before any subtraction: these are unsigned, and length_ - offset would
  // wrap to a huge size for an offset beyond the end.
  if (locked_ || offset > length_) return D3DERR_INVALIDCALL;
  // Size 0 means up to the end: offset 40 in a buffer of 100 bytes locks 60.
  if (size == 0) size = length_ - offset;
  if (size > length_ - offset) return D3DERR_INVALIDCALL;
  if (bits_.empty()) {
    if (!AllocateCopy(bits_, length_, [] { return std::string("the copy of a vertex or index buffer"); }))
      return E_OUTOFMEMORY;
    // The copy was dropped after upload; a lock that discards needs nothing back.
    if (filled_ && !(flags & D3DLOCK_DISCARD)) {
      // Not reached with ES, where a filled buffer still has its copy.
      glBindBuffer(GL_COPY_READ_BUFFER, id_);
      glGetBufferSubData(GL_COPY_READ_BUFFER, 0, length_, bits_.data());
    }
  }
  locked_ = true;
  lockOffset_ = offset;
  lockSize_ = size;
  lockFlags_ = flags;
  *data = bits_.data() + offset;
  return D3D_OK;
}

HRESULT QvGlBufferStore::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  // Nothing to send, and mapping an empty range would be an OpenGL error.
  if ((lockFlags_ & D3DLOCK_READONLY) || lockSize_ == 0) return D3D_OK;
  glBindBuffer(GL_COPY_WRITE_BUFFER, id_);
  GLbitfield access = GL_MAP_WRITE_BIT;
  // Tested first, so it wins when a caller passes both flags. In a buffer of 100 bytes locked
  // without flags, offset 0 with size 100 takes the second branch and replaces everything, while
  // offset 20 with size 30 takes the last and replaces only those bytes.
  if (lockFlags_ & D3DLOCK_NOOVERWRITE) {
    access |= GL_MAP_UNSYNCHRONIZED_BIT;  // the caller promises not to touch what is being drawn
  } else if ((lockFlags_ & D3DLOCK_DISCARD) || (lockOffset_ == 0 && lockSize_ == bits_.size())) {
    access |= GL_MAP_INVALIDATE_BUFFER_BIT;  // fresh storage instead of waiting for earlier draws
  } else {
    access |= GL_MAP_INVALIDATE_RANGE_BIT;
  }
  if (access & GL_MAP_INVALIDATE_BUFFER_BIT) {
    // The whole buffer is new: upload all of it so nothing outside the locked range is lost.
    QvGlWriteBuffer(GL_COPY_WRITE_BUFFER, 0, bits_.size(), bits_.data(), access);
  } else {
    QvGlWriteBuffer(GL_COPY_WRITE_BUFFER, lockOffset_, lockSize_, bits_.data() + lockOffset_, access);
  }
  filled_ = true;
  // ES cannot read a buffer back: it keeps the copy.
  if (!dynamic_ && ++uploads_ == 1 && !QvGlEs()) std::vector<uint8_t>().swap(bits_);
  return D3D_OK;
}

// Type tells the store whether it holds indices, which decides its first binding with ES. The
// device gets the store's address, so the destructor has to untrack it.
template <class Interface, class Desc, D3DRESOURCETYPE Type>
QvGlBuffer<Interface, Desc, Type>::QvGlBuffer(QvGlDevice* device, const Desc& desc)
    : QvGlResource<Interface>(device), store_(desc.Size, desc.Usage, Type == D3DRTYPE_INDEXBUFFER), desc_(desc) {
  device->Track(&store_);
}

// store_ is destroyed after this body and before the base class releases the device, so the
// context made current here is the one its glDeleteBuffers runs in. The device forgets the buffer
// while its name is still valid.
template <class Interface, class Desc, D3DRESOURCETYPE Type>
QvGlBuffer<Interface, Desc, Type>::~QvGlBuffer() {
  this->device_->Untrack(&store_);
  this->device_->MakeCurrent();
  this->device_->ForgetBuffer(Id());
}

template <class Interface, class Desc, D3DRESOURCETYPE Type>
HRESULT QvGlBuffer<Interface, Desc, Type>::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  this->device_->MakeCurrent();  // the lock may read the buffer back
  return store_.Lock(offset, size, data, flags);
}

template <class Interface, class Desc, D3DRESOURCETYPE Type>
HRESULT QvGlBuffer<Interface, Desc, Type>::Unlock() {
  this->device_->MakeCurrent();
  return store_.Unlock();
}

template <class Interface, class Desc, D3DRESOURCETYPE Type>
HRESULT QvGlBuffer<Interface, Desc, Type>::GetDesc(Desc* desc) {
  if (desc == nullptr) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return D3D_OK;
}

template class QvGlBuffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC, D3DRTYPE_VERTEXBUFFER>;
template class QvGlBuffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC, D3DRTYPE_INDEXBUFFER>;

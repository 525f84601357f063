/*
 * Gives textures, cube maps, surfaces and buffers real memory that can be locked, and logs the
 * calls made on them. Pixels live in one Storage per level or cube face level, and surfaces are
 * views that lock that same Storage. A call is recorded first and reaches the memory only if the
 * record did not fail, so a failure set by a test leaves the lock state as it was. Surfaces of a
 * texture hold pointers into its list of levels, so that list must keep its size after
 * construction.
 */
#include "platform/d3d9/null/null_resources.h"

#include <algorithm>

#include "platform/d3d9/null/null_args.h"

namespace qvnull {

namespace {

// Each level halves the size, with 1 as the floor: level 7 of a 256 x 64 texture is 2 x 1, because
// 64 >> 7 would be 0.
D3DSURFACE_DESC LevelDesc(UINT width, UINT height, DWORD usage, D3DFORMAT format, D3DPOOL pool, UINT level) {
  D3DSURFACE_DESC desc{};
  desc.Format = format;
  desc.Type = D3DRTYPE_SURFACE;
  desc.Usage = usage;
  desc.Pool = pool;
  desc.Width = std::max(1u, width >> level);
  desc.Height = std::max(1u, height >> level);
  return desc;
}

// Follows the longer side down to 1. For 256 x 64 the loop runs 8 times, which gives 9 levels.
UINT FullChain(UINT width, UINT height) {
  UINT levels = 1;
  for (UINT size = std::max(width, height); size > 1; size >>= 1) ++levels;
  return levels;
}

// Pixels of default-pool textures live on the card: only dynamic ones can be locked.
bool TextureLockable(DWORD usage, D3DPOOL pool) {
  // Comes before the pool test, so a render target or depth texture can't be locked even when it
  // is dynamic.
  if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) return false;
  return pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
}

HRESULT Log(const std::string& name, std::vector<QvNullArg> args, HRESULT normal) {
  return QvNull().Record(name, std::move(args), normal);
}

}  // namespace

// A format of unknown pixel size gets one byte per pixel rather than no memory. Starting the
// product with size_t keeps large sizes from wrapping in 32 bits where size_t is wider.
Storage::Storage(const D3DSURFACE_DESC& desc, bool lockable)
    : desc_(desc), lockable_(lockable), bits_(size_t{desc.Width} * desc.Height * std::max(1u, BytesPerPixel(desc.Format))) {}

HRESULT Storage::Lock(D3DLOCKED_RECT* locked, const RECT* rect) {
  // One lock at a time for each Storage: a second is refused until Unlock, even if its rectangle
  // does not overlap the first.
  if (locked == nullptr || !lockable_ || locked_) return D3DERR_INVALIDCALL;
  RECT whole{0, 0, static_cast<LONG>(desc_.Width), static_cast<LONG>(desc_.Height)};
  RECT r = rect ? *rect : whole;
  // Empty, reversed or outlying rectangles are refused, which keeps the address computed below
  // inside the memory.
  if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || r.right > whole.right ||
      r.bottom > whole.bottom)
    return D3DERR_INVALIDCALL;
  UINT bpp = std::max(1u, BytesPerPixel(desc_.Format));
  // The pitch is that of the full row, also for a partial lock, and has no padding. In a 64 pixel
  // wide X8R8G8B8 level it is 256, so a rectangle at left 8, top 2 starts at byte 2 * 256 + 8 * 4
  // = 544.
  locked->Pitch = static_cast<INT>(desc_.Width * bpp);
  locked->pBits = bits_.data() + static_cast<size_t>(r.top) * locked->Pitch + static_cast<size_t>(r.left) * bpp;
  locked_ = true;
  return D3D_OK;
}

HRESULT Storage::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return D3D_OK;
}

template <typename Base>
HRESULT SurfaceOf<Base>::GetDesc(D3DSURFACE_DESC* desc) {
  HRESULT hr = Log("Surface.GetDesc", {IdArg(this->Id()), Ptr(desc)}, desc ? D3D_OK : D3DERR_INVALIDCALL);
  if (SUCCEEDED(hr)) *desc = storage_->Desc();
  return hr;
}

template <typename Base>
HRESULT SurfaceOf<Base>::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  HRESULT hr = Log("Surface.LockRect", {IdArg(this->Id()), Ptr(locked), Rect(rect), U(flags)}, D3D_OK);
  // Storage::Lock makes the remaining checks: null output, lockable, already locked, rectangle.
  return FAILED(hr) ? hr : storage_->Lock(locked, rect);
}

template <typename Base>
HRESULT SurfaceOf<Base>::UnlockRect() {
  HRESULT hr = Log("Surface.UnlockRect", {IdArg(this->Id())}, D3D_OK);
  return FAILED(hr) ? hr : storage_->Unlock();
}

// The member bodies are in this .cpp, so both forms are instantiated here for other files to link
// against: one with its own count, one counting on its owner.
template class SurfaceOf<Counted<IDirect3DSurface9>>;
template class SurfaceOf<Borrowed<IDirect3DSurface9>>;

// Bases are built before members, so own_ does not exist yet when its address is handed to
// SurfaceOf. The base constructor may keep the pointer but must not read through it.
OwnSurface::OwnSurface(const D3DSURFACE_DESC& desc, bool lockable)
    : SurfaceOf(&own_, QvNullKind::Surface), own_(desc, lockable) {}

// Tells the two surface classes apart at run time. Null or a surface of another class gives null,
// so callers must check.
Storage* PixelsOf(IDirect3DSurface9* surface) {
  if (auto* own = dynamic_cast<OwnSurface*>(surface)) return own->Pixels();
  if (auto* part = dynamic_cast<PartSurface*>(surface)) return part->Pixels();
  return nullptr;
}

// --- textures

NullTexture::NullTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Counted(QvNullKind::Texture) {
  // 0 asks for the full chain, and too many levels are cut to it: 10 levels for 64 x 64 become 7.
  UINT count = levels == 0 ? FullChain(width, height) : std::min(levels, FullChain(width, height));
  for (UINT i = 0; i < count; ++i)
    levels_.emplace_back(LevelDesc(width, height, usage, format, pool, i), TextureLockable(usage, pool));
  surfaces_.assign(count, nullptr);
}

DWORD NullTexture::GetLevelCount() {
  Log("Texture.GetLevelCount", {IdArg(Id())}, D3D_OK);
  return static_cast<DWORD>(levels_.size());
}

HRESULT NullTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  bool ok = desc && level < levels_.size();
  HRESULT hr = Log("Texture.GetLevelDesc", {IdArg(Id()), U(level), Ptr(desc)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
  if (SUCCEEDED(hr)) *desc = levels_[level].Desc();
  return hr;
}

HRESULT NullTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
  bool ok = surface && level < levels_.size();
  HRESULT hr = Log("Texture.GetSurfaceLevel", {IdArg(Id()), U(level), Ptr(surface)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
  if (FAILED(hr)) return hr;
  // Made at the first request and reused, so a level keeps the same surface pointer and repeated
  // requests do not pile up objects in the graveyard.
  if (surfaces_[level] == nullptr) surfaces_[level] = MakeObject<PartSurface>(&levels_[level], QvNullKind::Surface, this);
  *surface = surfaces_[level];
  // The surface counts on the texture, so the reference handed out is added here; the caller's
  // Release on the surface takes it back.
  AddRef();
  return hr;
}

HRESULT NullTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  HRESULT hr = Log("Texture.LockRect", {IdArg(Id()), U(level), Ptr(locked), Rect(rect), U(flags)},
                   level < levels_.size() ? D3D_OK : D3DERR_INVALIDCALL);
  // The level is indexed only after the range check above has passed.
  return FAILED(hr) ? hr : levels_[level].Lock(locked, rect);
}

HRESULT NullTexture::UnlockRect(UINT level) {
  HRESULT hr = Log("Texture.UnlockRect", {IdArg(Id()), U(level)}, level < levels_.size() ? D3D_OK : D3DERR_INVALIDCALL);
  return FAILED(hr) ? hr : levels_[level].Unlock();
}

void NullTexture::Free() {
  // Frees the pixels only; the surface objects own none and stay in the graveyard with the
  // texture.
  for (Storage& level : levels_) level.Free();
}

NullCubeTexture::NullCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Counted(QvNullKind::CubeTexture) {
  levelCount_ = levels == 0 ? FullChain(edge, edge) : std::min(levels, FullChain(edge, edge));
  // Stored face by face, all levels of one before the next. Face() and GetCubeMapSurface compute
  // their index from this order.
  for (UINT face = 0; face < 6; ++face)
    for (UINT i = 0; i < levelCount_; ++i)
      faces_.emplace_back(LevelDesc(edge, edge, usage, format, pool, i), TextureLockable(usage, pool));
  surfaces_.assign(faces_.size(), nullptr);
}

Storage* NullCubeTexture::Face(D3DCUBEMAP_FACES face, UINT level) {
  if (face > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= levelCount_) return nullptr;
  // With 3 levels, level 1 of face 2 is entry 2 * 3 + 1 = 7 of 18.
  return &faces_[face * levelCount_ + level];
}

DWORD NullCubeTexture::GetLevelCount() {
  Log("CubeTexture.GetLevelCount", {IdArg(Id())}, D3D_OK);
  return levelCount_;
}

HRESULT NullCubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  bool ok = desc && level < levelCount_;
  HRESULT hr = Log("CubeTexture.GetLevelDesc", {IdArg(Id()), U(level), Ptr(desc)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
  // All faces share the same descriptions, so the first face's entries answer for any of them.
  if (SUCCEEDED(hr)) *desc = faces_[level].Desc();
  return hr;
}

HRESULT NullCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) {
  Storage* storage = Face(face, level);
  HRESULT hr = Log("CubeTexture.GetCubeMapSurface", {IdArg(Id()), U(face), U(level), Ptr(surface)},
                   storage && surface ? D3D_OK : D3DERR_INVALIDCALL);
  if (FAILED(hr)) return hr;
  // The same index as in Face(), whose null result has already ruled out a face or level out of
  // range.
  size_t index = face * levelCount_ + level;
  if (surfaces_[index] == nullptr) surfaces_[index] = MakeObject<PartSurface>(storage, QvNullKind::Surface, this);
  *surface = surfaces_[index];
  AddRef();
  return hr;
}

HRESULT NullCubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                                  DWORD flags) {
  Storage* storage = Face(face, level);
  HRESULT hr = Log("CubeTexture.LockRect", {IdArg(Id()), U(face), U(level), Ptr(locked), Rect(rect), U(flags)},
                   storage ? D3D_OK : D3DERR_INVALIDCALL);
  return FAILED(hr) ? hr : storage->Lock(locked, rect);
}

HRESULT NullCubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
  Storage* storage = Face(face, level);
  HRESULT hr = Log("CubeTexture.UnlockRect", {IdArg(Id()), U(face), U(level)}, storage ? D3D_OK : D3DERR_INVALIDCALL);
  return FAILED(hr) ? hr : storage->Unlock();
}

void NullCubeTexture::Free() {
  for (Storage& face : faces_) face.Free();
}

// --- buffers

HRESULT BufferMemory::Lock(const char* name, uint32_t id, UINT offset, UINT size, void** data, DWORD flags) {
  // Size 0 means up to the end: offset 40 in a buffer of 100 bytes gives 60. An offset past the
  // end gives 0 here to avoid a wrapped subtraction, and is refused on the next line.
  UINT span = size == 0 ? (offset <= length_ ? length_ - offset : 0) : size;
  // Compares with the space left instead of adding offset and size, as the sum could wrap: 40 +
  // 0xFFFFFFF0 would become 24 and pass. The offset test has to come first for the subtraction to
  // hold.
  bool ok = data != nullptr && offset <= length_ && span <= length_ - offset;
  HRESULT hr = Log(name, {IdArg(id), U(offset), U(size), Ptr(data), U(flags)}, ok ? D3D_OK : D3DERR_INVALIDCALL);
  if (FAILED(hr)) return hr;
  *data = bits_.data() + offset;
  // Buffer locks are counted and may nest, unlike those of Storage; each needs its own Unlock.
  ++locks_;
  return hr;
}

HRESULT BufferMemory::Unlock(const char* name, uint32_t id) {
  HRESULT hr = Log(name, {IdArg(id)}, locks_ > 0 ? D3D_OK : D3DERR_INVALIDCALL);
  // A failed Unlock leaves the count alone, so the buffer still counts as locked.
  if (SUCCEEDED(hr)) --locks_;
  return hr;
}

template <typename Interface, typename Desc>
HRESULT NullBuffer<Interface, Desc>::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  // The joined name is a temporary that lives until the call returns, so the callee must not keep
  // the pointer. The BufferMemory:: prefix is needed because this method hides the base's Lock.
  return BufferMemory::Lock((name_ + ".Lock").c_str(), this->Id(), offset, size, data, flags);
}

template <typename Interface, typename Desc>
HRESULT NullBuffer<Interface, Desc>::Unlock() {
  return BufferMemory::Unlock((name_ + ".Unlock").c_str(), this->Id());
}

template <typename Interface, typename Desc>
HRESULT NullBuffer<Interface, Desc>::GetDesc(Desc* desc) {
  HRESULT hr = Log(name_ + ".GetDesc", {IdArg(this->Id()), Ptr(desc)}, desc ? D3D_OK : D3DERR_INVALIDCALL);
  if (SUCCEEDED(hr)) *desc = desc_;
  return hr;
}

// Instantiated here for the same reason as the surfaces: the bodies are not visible to other
// files.
template class NullBuffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>;
template class NullBuffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>;

}  // namespace qvnull

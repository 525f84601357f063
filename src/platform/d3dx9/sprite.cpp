// Sprites: textured screen rectangles drawn as pre-transformed quads through a 2-D
// transform. Begin saves the device state it changes and sets what drawing needs; Draw
// queues; End (or Flush) draws the queue, End restores the state.
#include <algorithm>
#include <vector>

#include "platform/d3d9/ref_counted.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/saved_device_state.h"

namespace {

// The field order is the one kSpriteFvf describes, and the struct's size is the stride given to
// the device. Reordering or adding fields breaks both.
struct SpriteVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
// XYZRHW marks positions already in screen pixels, so the device applies none of its own
// transforms.
constexpr DWORD kSpriteFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct Queued {
  IDirect3DTexture9* texture;  // reference held until drawn
  SpriteVertex corners[4];     // triangle-strip order
  float depth;
};

class Sprite final : public QvRefCounted<ID3DXSprite> {
 public:
  // The reference keeps the device alive for saved_ as well, which stores only a bare pointer.
  explicit Sprite(IDirect3DDevice9* device) : device_(device) {
    device_->AddRef();
    D3DXMatrixIdentity(&transform_);
  }

  HRESULT Begin(DWORD flags) override {
    // Begin does not nest: a second one would capture the sprite's own states as the caller's.
    if (begun_) return D3DERR_INVALIDCALL;
    begun_ = true;
    flags_ = flags;
    // Must come before the states are set, or the caller's values would be lost.
    if ((flags & D3DXSPRITE_DONOTSAVESTATE) == 0) saved_.CaptureSpriteStates(device_);
    if ((flags & D3DXSPRITE_DONOTMODIFY_RENDERSTATE) == 0)
      QvSetSpriteStates(device_, (flags & D3DXSPRITE_ALPHABLEND) != 0);
    return D3D_OK;
  }

  HRESULT SetTransform(const D3DXMATRIX* transform) override {
    if (transform == nullptr) return D3DERR_INVALIDCALL;
    // Affects later Draw calls only, because queued corners are already transformed.
    transform_ = *transform;
    return D3D_OK;
  }

  HRESULT GetTransform(D3DXMATRIX* transform) override {
    if (transform == nullptr) return D3DERR_INVALIDCALL;
    *transform = transform_;
    return D3D_OK;
  }

  // Works out the four screen corners at once and queues them; nothing reaches the device until
  // Flush.
  HRESULT Draw(IDirect3DTexture9* texture, const RECT* sourceRect, const D3DXVECTOR3* center,
               const D3DXVECTOR3* position, D3DCOLOR color) override {
    if (!begun_ || texture == nullptr) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{};
    if (FAILED(texture->GetLevelDesc(0, &desc)) || desc.Width == 0 || desc.Height == 0) return D3DERR_INVALIDCALL;
    const RECT r = sourceRect ? *sourceRect
                              : RECT{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    const float w = static_cast<float>(r.right - r.left), h = static_cast<float>(r.bottom - r.top);
    const float cx = center ? center->x : 0, cy = center ? center->y : 0;
    const float px = position ? position->x : 0, py = position ? position->y : 0, pz = position ? position->z : 0;
    // Texels become texture coordinates: columns 16 to 32 of a 64-wide texture give 0.25 to 0.5.
    const float u0 = r.left / static_cast<float>(desc.Width), u1 = r.right / static_cast<float>(desc.Width);
    const float v0 = r.top / static_cast<float>(desc.Height), v1 = r.bottom / static_cast<float>(desc.Height);
    // Top left, top right, bottom left, bottom right: the order in which a strip of two triangles
    // covers the rectangle.
    const float local[4][4] = {{0, 0, u0, v0}, {w, 0, u1, v0}, {0, h, u0, v1}, {w, h, u1, v1}};
    Queued q{texture, {}, pz};
    for (int i = 0; i < 4; ++i) {
      // The position is added before the transform, so a transform that scales by 2 also moves a
      // sprite at x = 10 to x = 20. Depth bypasses the transform.
      const float x = local[i][0] - cx + px, y = local[i][1] - cy + py;
      // The device samples pixel centres at whole coordinates; half a pixel back puts texel
      // centres on pixel centres, so an unscaled sprite lands exactly on its pixels.
      q.corners[i] = {x * transform_._11 + y * transform_._21 + transform_._41 - 0.5f,
                      x * transform_._12 + y * transform_._22 + transform_._42 - 0.5f,
                      pz,
                      1.0f,
                      color,
                      local[i][2],
                      local[i][3]};
    }
    // The caller may release its texture before the queue is drawn; ClearQueue gives this
    // reference back.
    texture->AddRef();
    queue_.push_back(q);
    return D3D_OK;
  }

  HRESULT Flush() override {
    if (!begun_) return D3DERR_INVALIDCALL;
    if (queue_.empty()) return D3D_OK;
    // The sort is stable, so sprites of equal depth keep the order of their Draw calls. If both
    // sort flags are set, back to front wins.
    if ((flags_ & D3DXSPRITE_SORT_DEPTH_BACKTOFRONT) != 0)
      std::stable_sort(queue_.begin(), queue_.end(), [](const Queued& a, const Queued& b) { return a.depth > b.depth; });
    else if ((flags_ & D3DXSPRITE_SORT_DEPTH_FRONTTOBACK) != 0)
      std::stable_sort(queue_.begin(), queue_.end(), [](const Queued& a, const Queued& b) { return a.depth < b.depth; });
    device_->SetFVF(kSpriteFvf);
    for (Queued& q : queue_) {
      device_->SetTexture(0, q.texture);
      device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q.corners, sizeof(SpriteVertex));
    }
    // Drops the texture references; the batch stays open for more Draw calls.
    ClearQueue();
    return D3D_OK;
  }

  HRESULT End() override {
    if (!begun_) return D3DERR_INVALIDCALL;
    // Has to run while begun_ is still true, as Flush refuses otherwise, and before Restore, so
    // the queue is drawn with the sprite's states.
    Flush();
    begun_ = false;
    saved_.Restore();
    return D3D_OK;
  }

  // The quads are drawn straight from system memory, so there is no vertex buffer to release or
  // recreate around a reset.
  HRESULT OnLostDevice() override { return D3D_OK; }
  HRESULT OnResetDevice() override { return D3D_OK; }

 private:
  // Sprites still queued are dropped undrawn. An open batch gets its saved states written back,
  // which must happen before the device reference is released.
  ~Sprite() override {
    ClearQueue();
    saved_.Restore();
    device_->Release();
  }

  void ClearQueue() {
    for (Queued& q : queue_) q.texture->Release();
    queue_.clear();
  }

  IDirect3DDevice9* device_;
  D3DXMATRIX transform_;
  bool begun_ = false;
  DWORD flags_ = 0;
  std::vector<Queued> queue_;
  QvSavedDeviceState saved_;
};

}  // namespace

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite) {
  // Cleared first, so the caller sees null if the device is missing.
  if (sprite) *sprite = nullptr;
  if (device == nullptr || sprite == nullptr) return D3DERR_INVALIDCALL;
  *sprite = new Sprite(device);
  return D3D_OK;
}

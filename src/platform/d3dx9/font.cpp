// Fonts: one glyph atlas texture per font; DrawText places the glyphs of each line
// through a sprite, clipped to the rectangle.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/d3d9/ref_counted.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/font_face.h"

namespace {

constexpr DWORD kCalcRect = 0x400;  // DT_CALCRECT: measure only
constexpr DWORD kNoClip = 0x100;    // DT_NOCLIP

// Owns one reference to each of the device, the texture and the sprite. The last two are taken
// over from the creator without an AddRef, while the device gets its own; the destructor gives
// back all three.
class Font final : public QvRefCounted<ID3DXFont> {
 public:
  Font(IDirect3DDevice9* device, QvGlyphAtlas atlas, IDirect3DTexture9* texture, ID3DXSprite* sprite)
      : device_(device), atlas_(std::move(atlas)), texture_(texture), sprite_(sprite) {
    device_->AddRef();
  }

  INT DrawTextA(ID3DXSprite* sprite, const char* text, INT count, RECT* rect, DWORD format, D3DCOLOR color) override {
    if (text == nullptr || rect == nullptr) return 0;
    // A negative count means the text is null-terminated. With a count given, strnlen on the next
    // line still stops at an earlier null.
    const size_t length = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
    const std::string_view s(text, strnlen(text, length));
    // Measuring comes first because both the calculate-only path and the return value need it.
    // With advances 7, 8 and 6 and a line height of 16, "AB\nC" gives widest 15 and height 32.
    // Empty text still counts as one line.
    int lines = 1, widest = 0, pen = 0;
    for (char c : s) {
      if (c == '\n') {
        ++lines;
        pen = 0;
        continue;
      }
      pen += Glyph(c).advance;
      widest = std::max(widest, pen);
    }
    const int height = lines * atlas_.lineHeight;
    // Only the right and bottom edges change, and the function returns before any sprite is begun.
    if (format & kCalcRect) {
      rect->right = rect->left + widest;
      rect->bottom = rect->top + height;
      return height;
    }
    ID3DXSprite* target = sprite ? sprite : sprite_;
    // Begin and End are called just for the font's own sprite; a sprite passed in must already be
    // between its own Begin and End.
    if (!sprite && FAILED(target->Begin(D3DXSPRITE_ALPHABLEND))) return 0;
    const bool clip = (format & kNoClip) == 0;
    // Glyphs hang from the baseline, not from the top of the line: with rect->top 100, ascent 12
    // and a glyph top of 9, the bitmap starts at y 103.
    int x = rect->left, baseline = rect->top + atlas_.ascent;
    for (char c : s) {
      if (c == '\n') {
        x = rect->left;
        baseline += atlas_.lineHeight;
        continue;
      }
      const QvGlyph& g = Glyph(c);
      Place(target, g, x + g.left, baseline - g.top, *rect, clip, color);
      x += g.advance;
    }
    if (!sprite) target->End();
    return height;
  }

  HRESULT OnLostDevice() override { return D3D_OK; }
  HRESULT OnResetDevice() override { return D3D_OK; }

 private:
  ~Font() override {
    sprite_->Release();
    texture_->Release();
    device_->Release();
  }

  // Characters outside 32..126 are shown as '?', which keeps the index within the 95 glyphs. The
  // unsigned cast matters for bytes above 127, so a multi-byte UTF-8 character draws one '?' per
  // byte.
  const QvGlyph& Glyph(char c) const {
    const unsigned char u = static_cast<unsigned char>(c);
    return atlas_.glyphs[(u >= 32 && u <= 126 ? u : '?') - 32];
  }

  // Draws the part of a glyph bitmap at (left, top) that lies inside the rectangle.
  void Place(ID3DXSprite* sprite, const QvGlyph& g, int left, int top, const RECT& bounds, bool clip,
             D3DCOLOR color) {
    RECT source{g.atlasX, g.atlasY, g.atlasX + g.width, g.atlasY + g.height};
    if (clip) {
      // Clipping trims the source rectangle by the overhang on each side. A glyph 10 wide at left
      // 95 with bounds.right 100 loses 5 columns on its right.
      source.left += std::max(0, static_cast<int>(bounds.left) - left);
      source.top += std::max(0, static_cast<int>(bounds.top) - top);
      source.right -= std::max(0, left + g.width - static_cast<int>(bounds.right));
      source.bottom -= std::max(0, top + g.height - static_cast<int>(bounds.bottom));
    }
    // Catches blanks such as the space as well as glyphs that lie wholly outside the rectangle.
    if (source.right <= source.left || source.bottom <= source.top) return;
    // What was cut from the left or top is added to the position, so the remaining pixels stay
    // where they would have been unclipped.
    const D3DXVECTOR3 at(static_cast<float>(left + (source.left - g.atlasX)),
                         static_cast<float>(top + (source.top - g.atlasY)), 0);
    sprite->Draw(texture_, &source, nullptr, &at, color);
  }

  IDirect3DDevice9* device_;
  QvGlyphAtlas atlas_;
  IDirect3DTexture9* texture_;
  ID3DXSprite* sprite_;  // for DrawText calls that bring no sprite of their own
};

}  // namespace

HRESULT D3DXCreateFontIndirectA(IDirect3DDevice9* device, const D3DXFONT_DESCA* desc, ID3DXFont** font) {
  // Cleared first, so every failure below leaves the caller with a null pointer.
  if (font) *font = nullptr;
  if (device == nullptr || desc == nullptr || font == nullptr) return D3DERR_INVALIDCALL;
  // The bounded length copes with a FaceName that fills its array without a terminator.
  const std::string face(desc->FaceName, strnlen(desc->FaceName, sizeof desc->FaceName));
  const std::string file = QvFindFontFile(face);
  QvGlyphAtlas atlas;
  if (file.empty() || !QvBuildGlyphAtlas(file, desc->Height == 0 ? 10 : desc->Height, &atlas)) return E_FAIL;

  IDirect3DTexture9* texture = nullptr;
  // One mip level is enough for text drawn at its own size. Managed textures keep their contents
  // across a device reset.
  HRESULT hr = D3DXCreateTexture(device, static_cast<UINT>(atlas.width), static_cast<UINT>(atlas.height), 1, 0,
                                 D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
  if (FAILED(hr)) return hr;
  D3DLOCKED_RECT locked{};
  hr = texture->LockRect(0, &locked, nullptr, 0);
  if (FAILED(hr) || locked.pBits == nullptr) {
    texture->Release();
    return FAILED(hr) ? hr : E_FAIL;
  }
  for (int y = 0; y < atlas.height; ++y) {
    // Rows are stepped by Pitch, in bytes, which may be larger than width * 4.
    auto* row = static_cast<uint8_t*>(locked.pBits) + static_cast<ptrdiff_t>(y) * locked.Pitch;
    for (int x = 0; x < atlas.width; ++x) {
      // White with the coverage as alpha, for example 0x80 becomes 0x80FFFFFF, so the draw colour
      // alone tints the text.
      const DWORD texel = static_cast<DWORD>(atlas.coverage[static_cast<size_t>(y) * atlas.width + x]) << 24 | 0xFFFFFFu;
      std::memcpy(row + x * 4, &texel, 4);
    }
  }
  texture->UnlockRect(0);

  ID3DXSprite* sprite = nullptr;
  hr = D3DXCreateSprite(device, &sprite);
  // No Font exists yet to own the texture, so it is released by hand.
  if (FAILED(hr)) {
    texture->Release();
    return hr;
  }
  *font = new Font(device, std::move(atlas), texture, sprite);
  return D3D_OK;
}

/*
 * Draws one texture as a tinted screen-space picture through a D3DX sprite. CreateTexture (then
 * FillTexture for a plain colour) or LoadFromMemory supplies the texture and sets the source
 * rectangle; the setters keep the packed colour, position and scale ready for the two draw calls.
 * The sprite holds its own references to device and texture, so a texture handed to a caller
 * outlives it. Until a texture is there, drawing does nothing.
 */
#include "engine/zel_sprite.h"

#include "engine/zel_d3d.h"

TzelSprite::TzelSprite(TzelD3D* d3d) : D3D(d3d) {
  if (d3d != nullptr && d3d->D3DDevice != nullptr) {
    D3DDevice = d3d->D3DDevice;
    D3DDevice->AddRef();
  }
  // The setters compare before writing, so the fields start where a zeroed object would.
  SetAlpha(255);
  SetColor(0xFFFFFF);
  SetX(0);
  SetY(0);
  BeginFlags = D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_DEPTH_BACKTOFRONT;
  Visible = true;
  SetScale(1);
  if (D3DDevice == nullptr || FAILED(D3DXCreateSprite(D3DDevice, &Sprite))) {
    Sprite = nullptr;
    SetError("Sprite create error.");
  }
}

TzelSprite::~TzelSprite() {
  if (Sprite) Sprite->Release();
  if (Texture) Texture->Release();
  if (D3DDevice) D3DDevice->Release();
}

void TzelSprite::SetAlpha(uint8_t a) {
  if (a == Alpha) return;
  Alpha = a;
  Color = (static_cast<uint32_t>(a) << 24) + static_cast<uint32_t>(RGB);
}

void TzelSprite::SetColor(int32_t rgb) {
  if (rgb == RGB) return;
  RGB = rgb;
  // Alpha sits in the top byte: alpha 0x80 with 0xFF8040 gives 0x80FF8040. A value above 0xFFFFFF
  // would spill into the alpha.
  Color = static_cast<uint32_t>(rgb) + (static_cast<uint32_t>(Alpha) << 24);
}

// Draw reads X and Y, DrawTransformed reads Position, so moves must go through the setters to keep
// both in step.
void TzelSprite::SetX(float x) {
  if (x == X) return;
  X = x;
  Position.x = x;
}

void TzelSprite::SetY(float y) {
  if (y == Y) return;
  Y = y;
  Position.y = y;
}

void TzelSprite::SetScale(float s) {
  if (s == Scale) return;
  Scale = s;
  ScaleVector = D3DXVECTOR2(s, s);
}

// The added reference belongs to the caller, who must release it; the sprite keeps its own.
void TzelSprite::HandOut(IDirect3DTexture9*& texture) {
  texture = Texture;
  if (texture) texture->AddRef();
}

void TzelSprite::CreateTexture(int32_t width, int32_t height, D3DFORMAT format, IDirect3DTexture9*& texture) {
  if (Texture) {
    Texture->Release();
    Texture = nullptr;
  }
  if (D3DDevice == nullptr || width <= 0 || height <= 0 ||
      FAILED(D3DXCreateTexture(D3DDevice, static_cast<UINT>(width), static_cast<UINT>(height), D3DX_DEFAULT, 0,
                               format, D3DPOOL_DEFAULT, &Texture))) {
    Texture = nullptr;
    texture = nullptr;
    SetError("Sprite load texture from file error.");
    return;
  }
  HandOut(texture);
  ImageWidth = width;
  ImageHeight = height;
  SourceRect = RECT{0, 0, width, height};
}

namespace {
struct FillColor {
  float r, g, b;
};

// D3DX calls this for each texel; the coordinates are ignored because the fill is uniform.
void FillWithColor(D3DXVECTOR4* out, const D3DXVECTOR2*, const D3DXVECTOR2*, void* data) {
  const auto* c = static_cast<const FillColor*>(data);
  *out = D3DXVECTOR4(c->r, c->g, c->b, 1.0f);
}
}  // namespace

bool TzelSprite::FillTexture(uint8_t r, uint8_t g, uint8_t b) {
  FillColor color{r / 255.0f, g / 255.0f, b / 255.0f};
  if (Texture == nullptr || FAILED(D3DXFillTexture(Texture, FillWithColor, &color))) {
    SetError("Sprite fill texture error.");
    return false;
  }
  return true;
}

void TzelSprite::LoadFromMemory(const void* data, int32_t size, D3DCOLOR colorKey, D3DFORMAT format,
                                IDirect3DTexture9*& texture) {
  texture = nullptr;
  if (Texture) {
    Texture->Release();
    Texture = nullptr;
  }
  D3DXIMAGE_INFO info{};
  if (D3DDevice == nullptr || data == nullptr || size <= 0 ||
      FAILED(D3DXCreateTextureFromFileInMemoryEx(D3DDevice, data, static_cast<UINT>(size), D3DX_DEFAULT,
                                                 D3DX_DEFAULT, D3DX_DEFAULT, 0, format, D3DPOOL_DEFAULT,
                                                 D3DX_FILTER_NONE, D3DX_FILTER_NONE, colorKey, &info, nullptr,
                                                 &Texture))) {
    Texture = nullptr;
    SetError("Sprite load texture from file error.");
    return;
  }
  HandOut(texture);
  ImageWidth = static_cast<int32_t>(info.Width);
  ImageHeight = static_cast<int32_t>(info.Height);
  // D3DX may round the texture up to powers of two, and without a filter the image is not
  // stretched to fill it. A 640 by 360 image can sit in a 1024 by 512 texture, so only the file's
  // own size is drawn.
  SourceRect = RECT{0, 0, ImageWidth, ImageHeight};
}

void TzelSprite::Draw() {
  if (!CanDraw()) return;
  const D3DXVECTOR3 position(X, Y, 0);
  Sprite->Begin(BeginFlags);
  Sprite->Draw(Texture, &SourceRect, nullptr, &position, Color);
  Sprite->End();
}

void TzelSprite::DrawTransformed(bool leaveDepthState) {
  if (!CanDraw()) return;
  DWORD zEnable = 0, zWrite = 0;
  if (!leaveDepthState) {
    D3DDevice->GetRenderState(D3DRS_ZENABLE, &zEnable);
    D3DDevice->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
    D3DDevice->SetRenderState(D3DRS_ZENABLE, 0);
    D3DDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  }
  D3DXMATRIX m;
  // Scales and rotates about the picture's top-left corner, then moves it: with scale 2, no
  // rotation and position (10, 20), the point (100, 50) lands at (210, 120).
  D3DXMatrixTransformation2D(&m, nullptr, 0.0f, &ScaleVector, nullptr, Rotation, &Position);
  Sprite->Begin(BeginFlags);
  Sprite->SetTransform(&m);
  Sprite->Draw(Texture, &SourceRect, nullptr, nullptr, Color);
  Sprite->End();
  if (!leaveDepthState) {
    // Restored only after End, because the sprite may hold its drawing back until then.
    D3DDevice->SetRenderState(D3DRS_ZENABLE, zEnable);
    D3DDevice->SetRenderState(D3DRS_ZWRITEENABLE, zWrite);
  }
}

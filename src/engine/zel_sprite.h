// One textured screen-space picture: letterbox bars, fade and flash planes, logos,
// credits and the title. Owns one sprite object and one texture.
#pragma once

#include <cstdint>

#include "engine/zel_object.h"
#include "platform/d3dx9/d3dx9.h"

class TzelD3D;

class TzelSprite : public TzelObject {
 public:
  explicit TzelSprite(TzelD3D* d3d);
  ~TzelSprite() override;

  void SetAlpha(uint8_t a);
  void SetColor(int32_t rgb);
  void SetX(float x);
  void SetY(float y);
  void SetScale(float s);

  // The texture reference handed back through `texture` is the caller's to keep or drop.
  void CreateTexture(int32_t width, int32_t height, D3DFORMAT format, IDirect3DTexture9*& texture);
  bool FillTexture(uint8_t r, uint8_t g, uint8_t b);
  void LoadFromMemory(const void* data, int32_t size, D3DCOLOR colorKey, D3DFORMAT format,
                      IDirect3DTexture9*& texture);

  void Draw();
  void DrawTransformed(bool leaveDepthState);

  TzelD3D* D3D = nullptr;
  IDirect3DDevice9* D3DDevice = nullptr;
  D3DXVECTOR2 ScaleVector{1, 1};
  D3DXVECTOR2 Position{0, 0};
  D3DCOLOR Color = 0;
  RECT SourceRect{0, 0, 0, 0};
  uint8_t Alpha = 0;
  int32_t ImageWidth = 0;
  int32_t ImageHeight = 0;
  float X = 0;
  float Y = 0;
  float Scale = 0;
  int32_t RGB = 0;
  bool Visible = true;
  ID3DXSprite* Sprite = nullptr;
  IDirect3DTexture9* Texture = nullptr;
  DWORD BeginFlags = 0;
  float Rotation = 0;

 private:
  // Nothing to draw without a sprite object or a texture; such a draw touches no state.
  bool CanDraw() const { return Visible && Sprite != nullptr && Texture != nullptr; }
  void HandOut(IDirect3DTexture9*& texture);
};

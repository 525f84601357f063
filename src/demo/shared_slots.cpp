/*
 * Defines global slots for lights, textures, models and sprites that start out empty. Nothing here
 * creates or frees what the pointers refer to, so code that uses a slot depends on it having been
 * filled earlier.
 */
#include "demo/shared_slots.h"

std::array<D3DLIGHT9, 8> Lights{};
D3DXVECTOR3 LightDirection;

IDirect3DTexture9* EyeTexture = nullptr;
IDirect3DTexture9* WrapperFrontTexture = nullptr;
IDirect3DTexture9* WrapperBackTexture = nullptr;
IDirect3DTexture9* WrapperSideTexture = nullptr;
IDirect3DTexture9* WrapperTopTexture = nullptr;
IDirect3DTexture9* WaterTexture = nullptr;
IDirect3DTexture9* FogTexture = nullptr;
IDirect3DTexture9* FloorTexture = nullptr;
IDirect3DTexture9* ParticleTexture = nullptr;
// The extra element makes the indices run from 1; WrapperTexture does not give out element 0.
std::array<IDirect3DTexture9*, WrapperTextureCount + 1> WrapperTextures{};

IDirect3DTexture9* WrapperTexture(int64_t index) {
  // The range is tested while the index is still signed, before the cast could turn a negative
  // value into a huge one.
  if (index < 1 || index > WrapperTextureCount) return nullptr;
  return WrapperTextures[static_cast<size_t>(index)];
}

TWaterEffect* WaterEffect = nullptr;
uint8_t* WaterCubeData = nullptr;
TdroObjectSet* BoxSet = nullptr;
TdroObjectSet* BarSet = nullptr;
TdroObject* BarFront = nullptr;
TdroObject* FogPlane = nullptr;
TzelSprite* BarSprite = nullptr;
TzelSprite* FlashSprite = nullptr;
TzelSprite* FadeSprite = nullptr;
TzelSprite* BarcodeSprite = nullptr;
TzelSprite* GroupLogoSprite = nullptr;
TzelSprite* EventLogoSprite = nullptr;
TzelSprite* CreditSprite1 = nullptr;
TzelSprite* CreditSprite2 = nullptr;
TzelSprite* CreditSprite3 = nullptr;

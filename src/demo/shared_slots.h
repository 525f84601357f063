// The light, and the slots of every texture, object and sprite that more than one scene
// touches.
#pragma once

#include <array>
#include <cstdint>

#include "platform/d3d9/device.h"
#include "platform/d3dx9/d3dx9.h"

class TzelSprite;
class TdroObject;
class TdroObjectSet;
class TWaterEffect;

// The shared light; scenes use element 0.
extern std::array<D3DLIGHT9, 8> Lights;
extern D3DXVECTOR3 LightDirection;

// Shared textures (null when their entry was missing).
extern IDirect3DTexture9* EyeTexture;
extern IDirect3DTexture9* WrapperFrontTexture;
extern IDirect3DTexture9* WrapperBackTexture;
extern IDirect3DTexture9* WrapperSideTexture;
extern IDirect3DTexture9* WrapperTopTexture;
extern IDirect3DTexture9* WaterTexture;
extern IDirect3DTexture9* FogTexture;
extern IDirect3DTexture9* FloorTexture;
extern IDirect3DTexture9* ParticleTexture;
constexpr int WrapperTextureCount = 26;
// WrapperTextures[1] .. [26]; element 0 exists but never holds a texture.
extern std::array<IDirect3DTexture9*, WrapperTextureCount + 1> WrapperTextures;
// Reads WrapperTextures[index], or null outside 1..26.
IDirect3DTexture9* WrapperTexture(int64_t index);

// Shared objects and sprites, created by the scenes' init routines.
extern TWaterEffect* WaterEffect;
extern uint8_t* WaterCubeData;
extern TdroObjectSet* BoxSet;
extern TdroObjectSet* BarSet;
extern TdroObject* BarFront;
extern TdroObject* FogPlane;
extern TzelSprite* BarSprite;
extern TzelSprite* FlashSprite;
extern TzelSprite* FadeSprite;
extern TzelSprite* BarcodeSprite;
extern TzelSprite* GroupLogoSprite;
extern TzelSprite* EventLogoSprite;
extern TzelSprite* CreditSprite1;
extern TzelSprite* CreditSprite2;
extern TzelSprite* CreditSprite3;

// Frees an object slot and empties it.
template <typename T>
void FreeAndNil(T*& object) {
  delete object;
  object = nullptr;
}

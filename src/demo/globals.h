// State shared by the five scenes and the frame routines that open and close every
// scene's render callback, plus the slots of every texture, object and sprite that more
// than one scene touches.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/zel_release.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9/d3dx9.h"

class TzelResource;
struct TzelResourceEntry;
class TzelBassPlayer;
class TzelRenderTarget;
class TzelSprite;
class TdroObject;
class TdroObjectSet;
class TWaterEffect;

// Demo options, written by the setup flow and read by the entry sequence.
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
extern int32_t ScreenRefresh;
extern bool FullScreen;
extern bool VSync;
extern bool PostProcess;
// Every white flash and black strobe at most three times a second and at half contrast.
extern bool ReduceFlashing;

// Scene sequencing.
extern int32_t CurrentPart;       // 1 at start
extern uint32_t SceneStep;        // 0: the running scene has not started yet
extern uint32_t SceneStartTime;
extern uint32_t StepStartTime;
extern uint32_t FrameCounter;     // frames closed by EndFrame; never reset

// Screen effect.
extern uint8_t PostEffectMode;    // 0 none, 1 blur
extern float BlurLevel;           // 4.0 at start
extern TzelRenderTarget* PostTarget;

// Loading scratch and music.
extern TzelResource* Archive;
extern TzelResourceEntry ArchiveEntry;
extern TzelBassPlayer* Player;
extern uint32_t MusicChannel;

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

// First call of every render callback: depth clear, view matrix, capture when the blur runs.
void BeginFrame();
// Last call of every render callback: screen effect, letterbox bars, overlays, frame count.
void EndFrame();

// Creates Texture from the archive entry Name. A missing entry leaves Texture as it was;
// a picture that cannot be made sets the device wrapper's error text.
void LoadTextureFromArchive(const std::string& name, IDirect3DTexture9*& texture, uint32_t stage,
                            uint32_t colorKey);

// Frees an object slot and empties it.
template <typename T>
void FreeAndNil(T*& object) {
  delete object;
  object = nullptr;
}

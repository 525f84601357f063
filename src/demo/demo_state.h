// The demo's state in one object: where it stands in its scenes, the screen effect, the
// shared light, the slots of every texture, object and sprite that more than one scene
// touches, and each scene's own clocks and objects. Every member starts as the program
// starts, so that putting the demo back to its start is one assignment (ResetDemoState).
#pragma once

#include <array>
#include <cstdint>

#include "platform/d3d9/device.h"
#include "platform/d3dx9/d3dx9.h"

class TdroObject;
class TdroObjectSet;
class TWaterEffect;
class TzelParticle;
class TzelRenderTarget;
class TzelSprite;

constexpr int WrapperTextureCount = 26;

namespace scene {

// One row of the stream: its centre bar, with the two side copies drawn beside it.
struct TBarSlot {
  bool Active = false;
  D3DXVECTOR3 Position;      // the row's centre bar; Z is recomputed every frame
  float StartZ = 0.0f;       // Z at SpawnTime
  float Angle = 0.0f;        // pitch in radians: 90 degrees, or 270 for a row turned over
  int32_t TextureIndex = 0;  // wrapper design 1..26
  uint32_t SpawnTime = 0;
};

constexpr int BarSlotCount = 100;
// Slots 1..100; element 0 is never used.
using TBarSlots = std::array<TBarSlot, BarSlotCount + 1>;

// The stream's state: its rows and the clocks of the next row and the next tremble.
struct TBarStream {
  TBarSlots BarSlots{};
  uint32_t LastSpawnTime = 0;
  uint32_t LastShakeTime = 0;
};

}  // namespace scene

// Reduced flashing's record of the flashes and strobe periods begun (see scene_common.h).
struct TFlashRecord {
  bool AnyBegun = false;
  uint32_t LastBegin = 0;  // demo time of the last flash or strobe period begun
  bool FlashSeen = false;
  uint32_t FlashOnset = 0;  // the white flash now on the plane, and whether it shows
  bool FlashShown = false;
};

// The first scene: the title and the clocks of its pulse, the water and the strobe.
struct TPart1State {
  TzelSprite* TitleSprite = nullptr;
  uint32_t WaterTimer = 0;  // demo time of the last drop, advanced in 900 ms steps
  uint32_t PulseStart = 0;  // demo time at which the title's current rise or fall began
  bool PulseDown = true;    // the title is fading out (else in)
  float SavedZ = 0.0f;      // camera z at the last frame of step 1
  uint32_t BlinkStart = 0;  // start of the running strobe cycle, 0 before the first
};

// The second scene: its bar stream, strobe and beat clocks.
struct TPart2State {
  scene::TBarStream Stream;
  uint32_t StrobeTime = 0;  // start of the running strobe period, 0 when none runs
  uint32_t BeatTime = 0;    // start of the running beat, 0 before the beat clock starts
  bool FirstBeat = true;    // the beat clock waits for its first beat
};

// The third scene: its floor, cube and fountain, and the clocks of the sliding bars.
struct TPart3State {
  TdroObject* FloorPlane = nullptr;
  TdroObjectSet* CubeSet = nullptr;  // twelve edge bars, then the translucent core
  TzelParticle* Fountain = nullptr;
  D3DXCOLOR FountainEmitColor{0.5f, 0.5f, 0.5f, 1.0f};
  D3DXCOLOR FountainFadeColor{0.5f, 0.25f, 0.25f, 1.0f};

  float BarX1 = -30.0f;      // x of the first bar slot
  float BarX2 = -30.0f;      // x of the second bar slot
  uint32_t BeatTime = 0;     // DemoTime at which the current beat began
  bool FirstBeat = true;     // the beat clock has not started yet
  int32_t BeatCount = 0;     // beats begun since the beat clock started
  int32_t WrapperIndex = 1;  // wrapper design of the newest bar
  uint32_t StrobeTime = 0;   // start of the running strobe period, 0 before the strobe
};

// The fourth scene: its own bar stream and strobe clock.
struct TPart4State {
  scene::TBarStream Stream;
  uint32_t StrobeTime = 0;  // start of the running strobe period, 0 when none runs
};

// The closing scene: its fade and water clocks.
struct TPart5State {
  uint32_t FadeStart = 0;   // demo time at which the fade to black began, 0 before
  uint32_t WaterTimer = 0;  // demo time of the last drop, advanced in 900 ms steps
};

struct TDemoState {
  // Scene sequencing.
  int32_t CurrentPart = 1;  // the scene whose start-up ran last
  uint32_t SceneStep = 0;   // 0: the running scene has not started yet
  uint32_t SceneStartTime = 0;
  uint32_t StepStartTime = 0;
  uint32_t FrameCounter = 0;  // frames closed by EndFrame since the program started

  // Screen effect.
  uint8_t PostEffectMode = 0;  // 0 none, 1 blur
  float BlurLevel = 4.0f;
  TzelRenderTarget* PostTarget = nullptr;
  IDirect3DPixelShader9* BlurPixelShader = nullptr;
  ID3DXConstantTable* BlurConstants = nullptr;

  TFlashRecord Flashes;

  // The shared light; scenes use element 0.
  std::array<D3DLIGHT9, 8> Lights{};
  D3DXVECTOR3 LightDirection;

  // Shared textures (null when their entry was missing).
  IDirect3DTexture9* EyeTexture = nullptr;
  IDirect3DTexture9* WrapperFrontTexture = nullptr;
  IDirect3DTexture9* WrapperBackTexture = nullptr;
  IDirect3DTexture9* WrapperSideTexture = nullptr;
  IDirect3DTexture9* WrapperTopTexture = nullptr;
  IDirect3DTexture9* WaterTexture = nullptr;
  IDirect3DTexture9* FogTexture = nullptr;
  IDirect3DTexture9* FloorTexture = nullptr;
  IDirect3DTexture9* ParticleTexture = nullptr;
  // WrapperTextures[1] .. [26]; element 0 exists but never holds a texture.
  std::array<IDirect3DTexture9*, WrapperTextureCount + 1> WrapperTextures{};

  // Shared objects and sprites, created by the scenes' init routines.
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

  // Each scene's own state.
  TPart1State Part1;
  TPart2State Part2;
  TPart3State Part3;
  TPart4State Part4;
  TPart5State Part5;
};

// The one demo state.
extern TDemoState Demo;

// Puts the demo state back to the program's start, all but FrameCounter (the program's
// frames, never reset), and seeds the random generator as the program starts, so that the
// bars of the middle scenes come in the same order every time. The object slots must be
// empty: the unload has freed what they held, or nothing was made yet.
void ResetDemoState();

// Reads Demo.WrapperTextures[index], or null outside 1..26.
IDirect3DTexture9* WrapperTexture(int64_t index);

// Frees an object slot and empties it.
template <typename T>
void FreeAndNil(T*& object) {
  delete object;
  object = nullptr;
}

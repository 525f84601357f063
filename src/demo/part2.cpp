#include "demo/part2.h"

#include "demo/bar_stream.h"
#include "demo/frame_state.h"
#include "demo/part3.h"
#include "demo/scene_common.h"
#include "demo/shared_slots.h"
#include "demo/wrapped_bar.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_sprite.h"
#include "models/dro_object.h"
#include "models/dro_object_set.h"


namespace part2 {
scene::TBarSlots BarSlots{};
uint32_t LastSpawnTime = 0;
uint32_t LastShakeTime = 0;
uint32_t StrobeTime = 0;
uint32_t BeatTime = 0;
bool FirstBeat = true;
}  // namespace part2

using namespace part2;
using namespace scene;

namespace {

// --- start-up ----------------------------------------------------------------------------

void StartUp() {
  CurrentPart = 2;
  SceneStep = 1;
  SetUpBarStream(BarSlots, 20.0f, 17.0f);  // the roll is replaced by its animation in the same frame
  PostEffectMode = 1;
  BlurLevel = 4.0f;
  FlashSprite->SetAlpha(0);
  FadeSprite->SetAlpha(0);
  const uint32_t now = Engine->DemoTime;
  SceneStartTime = StepStartTime = LastSpawnTime = LastShakeTime = now;
}

// --- per-frame animation -----------------------------------------------------------------

// A white flash every 811 ms, the first 405 ms after the third step began.
void BeatFlash(uint32_t now) {
  if (BeatTime == 0) BeatTime = StepStartTime;
  if (FirstBeat) {
    if (now - BeatTime >= 405) {
      BeatTime = now;
      FirstBeat = false;
    }
    return;
  }
  if (now - BeatTime >= 811) BeatTime += 811;
  SetFlash(FadingOut(now - BeatTime), BeatTime);
}

}  // namespace

void Part2Init() {
  BarSet = BuildWrappedBar(5.0f, 9.0f, 0.5625f);
  BarFront = BarSet->Items.front();

  FogPlane = new TdroObject(Engine->D3D);
  FogPlane->Dimensions[0] = 30.0f;
  FogPlane->Dimensions[1] = 30.0f;
  FogPlane->Dimensions[2] = 1.0f;
  FogPlane->Dimensions[3] = 1.0f;
  FogPlane->BuildGrid();
  FogPlane->CullMode = D3DCULL_NONE;
  FogPlane->Textured = true;
  FogPlane->Texture = FogTexture;

  // The scene's own state starts afresh (the scene runs once, after this).
  for (TBarSlot& slot : BarSlots) slot.Active = false;
  StrobeTime = 0;
  BeatTime = 0;
  FirstBeat = true;
}

void Part2Free() {
  if (BarSet) BarSet->FreeAll();  // BarFront is one of its members
  FreeAndNil(BarSet);
  BarFront = nullptr;
  FreeAndNil(FogPlane);
}

void Part2Update(uint32_t) {
  if (SceneStep == 0) StartUp();
  const uint32_t now = Engine->DemoTime;
  const uint32_t t = now - SceneStartTime;

  AnimateBarStream(BarSlots, LastSpawnTime, LastShakeTime, now);
  Engine->D3D->CameraRoll = static_cast<float>(Radians(40.0f) - t / 20000.0);

  switch (SceneStep) {
    case 1:
      SetFlash(FadingOut(t / 2.0), SceneStartTime);
      break;
    case 2:
    case 4:
      BlackStrobeStep(StrobeTime, now);
      break;
    case 3:
      FadeSprite->SetAlpha(0);
      StrobeTime = 0;
      break;
  }
  if (SceneStep >= 3) BeatFlash(now);

  NextStep(t, Part2Durations, Part3Update, Part3Render);
}

void Part2Render(uint32_t) {
  if (CurrentPart != 2) return;
  const uint32_t now = Engine->DemoTime;

  BeginFoggedFrame();
  DrawBarStream(BarSlots, SceneStartTime, now);
  if (SceneStep == 1) DrawCredit(CreditSprite1, now - StepStartTime);
  if (SceneStep == 3) DrawCredit(CreditSprite2, now - StepStartTime);
  DrawWhenVisible(FadeSprite);
  DrawWhenVisible(FlashSprite);
  EndFoggedFrame();
}

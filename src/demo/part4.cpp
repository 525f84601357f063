#include "demo/part4.h"

#include <cmath>

#include "demo/bar_stream.h"
#include "demo/frame_state.h"
#include "demo/part5.h"
#include "demo/scene_common.h"
#include "demo/shared_slots.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_sprite.h"
#include "models/dro_object_set.h"


namespace part4 {
scene::TBarSlots BarSlots{};
uint32_t LastSpawnTime = 0;
uint32_t LastShakeTime = 0;
uint32_t StrobeTime = 0;
}  // namespace part4

using namespace part4;
using namespace scene;

namespace {

// --- start-up ----------------------------------------------------------------------------

// The third scene left the bar shrunk and turned on its side.
void RestoreBar() {
  BarSet->ResizeAll(1.0f, 1.0f, 1.0f);
  BarSet->Rotation = D3DXVECTOR3(0.0f, Radians(90.0f), 0.0f);
  BarSet->Position.y = -1.0f;
}

void StartUp() {
  CurrentPart = 4;
  SceneStep = 1;
  SetUpBarStream(BarSlots, 330.0f, 30.0f);
  RestoreBar();
  PostEffectMode = 1;
  BlurLevel = 4.0f;
  FlashSprite->SetAlpha(0);
  FadeSprite->SetAlpha(0);
  const uint32_t now = Engine->DemoTime;
  SceneStartTime = StepStartTime = LastSpawnTime = LastShakeTime = now;
}

}  // namespace

void Part4Init() {
  for (TBarSlot& slot : BarSlots) slot.Active = false;
  StrobeTime = 0;  // as at program start: the scene runs once, after this
}

// The bar model and the fog plane belong to the second scene.
void Part4Free() {}

void Part4Update(uint32_t) {
  if (SceneStep == 0) StartUp();
  TzelD3D* d3d = Engine->D3D;
  const uint32_t now = Engine->DemoTime;
  const uint32_t t = now - SceneStartTime;
  const uint32_t s = now - StepStartTime;

  AnimateBarStream(BarSlots, LastSpawnTime, LastShakeTime, now);

  switch (SceneStep) {
    case 1:  // a white flash; the roll unwinds by 1/30 radian per second
      SetFlash(FadingOut(s), StepStartTime);
      d3d->CameraRoll = static_cast<float>(Radians(30.0f) - s / 30000.0);
      break;
    case 2:  // a white flash; the yaw cuts to 0.5 radian and swings slowly
      SetFlash(FadingOut(s), StepStartTime);
      d3d->CameraYaw = static_cast<float>(0.5 * std::cos(s / 8000.0));
      break;
    case 3:
      BlackStrobeStep(StrobeTime, now);
      break;
  }

  // After the animation, so a new step's first animated frame is the next one.
  NextStep(t, Part4Durations, Part5Update, Part5Render);
}

void Part4Render(uint32_t) {
  if (CurrentPart != 4) return;
  const uint32_t now = Engine->DemoTime;

  BeginFoggedFrame();
  DrawBarStream(BarSlots, SceneStartTime, now);
  DrawWhenVisible(FadeSprite);
  DrawWhenVisible(FlashSprite);
  EndFoggedFrame();
}

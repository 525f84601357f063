#include "demo/part4.h"

#include <cmath>

#include "demo/bar_stream.h"
#include "demo/demo_state.h"
#include "demo/frame_state.h"
#include "demo/scene_common.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_sprite.h"
#include "models/dro_object_set.h"

namespace {
// This scene's own clocks and objects.
TPart4State& Own = Demo.Part4;
}  // namespace

using namespace part4;
using namespace scene;

namespace {

// --- start-up ----------------------------------------------------------------------------

// The third scene left the bar shrunk and turned on its side.
void RestoreBar() {
  Demo.BarSet->ResizeAll(1.0f, 1.0f, 1.0f);
  Demo.BarSet->Rotation = D3DXVECTOR3(0.0f, Radians(90.0f), 0.0f);
  Demo.BarSet->Position.y = -1.0f;
}

void StartUp() {
  Demo.CurrentPart = 4;
  Demo.SceneStep = 1;
  SetUpBarStream(Own.Stream, 330.0f, 30.0f);
  RestoreBar();
  Demo.PostEffectMode = 1;
  Demo.BlurLevel = 4.0f;
  Demo.FlashSprite->SetAlpha(0);
  Demo.FadeSprite->SetAlpha(0);
  const uint32_t now = Engine->DemoTime;
  Demo.SceneStartTime = Demo.StepStartTime = Own.Stream.LastSpawnTime = Own.Stream.LastShakeTime = now;
}

}  // namespace

void Part4Init() {
  for (TBarSlot& slot : Own.Stream.BarSlots) slot.Active = false;
  Own.StrobeTime = 0;  // as at program start: the scene runs once, after this
}

// The bar model and the fog plane belong to the second scene.
void Part4Free() {}

void Part4Update(uint32_t) {
  if (Demo.SceneStep == 0) StartUp();
  TzelD3D* d3d = Engine->D3D;
  const uint32_t now = Engine->DemoTime;
  const uint32_t t = now - Demo.SceneStartTime;
  const uint32_t s = now - Demo.StepStartTime;

  AnimateBarStream(Own.Stream, now);

  switch (Demo.SceneStep) {
    case 1:  // a white flash; the roll unwinds by 1/30 radian per second
      SetFlash(FadingOut(s), Demo.StepStartTime);
      d3d->CameraRoll = static_cast<float>(Radians(30.0f) - s / 30000.0);
      break;
    case 2:  // a white flash; the yaw cuts to 0.5 radian and swings slowly
      SetFlash(FadingOut(s), Demo.StepStartTime);
      d3d->CameraYaw = static_cast<float>(0.5 * std::cos(s / 8000.0));
      break;
    case 3: BlackStrobeStep(Own.StrobeTime, now); break;
  }

  // After the animation, so a new step's first animated frame is the next one.
  NextStep(t, Part4Durations);
}

void Part4Render(uint32_t) {
  if (Demo.CurrentPart != 4) return;
  const uint32_t now = Engine->DemoTime;

  BeginFoggedFrame();
  DrawBarStream(Own.Stream, Demo.SceneStartTime, now);
  DrawWhenVisible(Demo.FadeSprite);
  DrawWhenVisible(Demo.FlashSprite);
  EndFoggedFrame();
}

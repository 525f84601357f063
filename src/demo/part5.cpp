#include "demo/part5.h"

#include <cmath>

#include "demo/frame_state.h"
#include "demo/part1.h"
#include "demo/scene_common.h"
#include "demo/shared_slots.h"
#include "demo/water_view.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_sprite.h"

namespace part5 {
uint32_t FadeStart = 0;
uint32_t WaterTimer = 0;
}  // namespace part5

using namespace part5;
using namespace scene;

// Everything this scene draws was built by the first scene.
void Part5Init() {}
void Part5Free() {}

void Part5Update(uint32_t) {
  TzelD3D* d3d = Engine->D3D;
  const uint32_t now = Engine->DemoTime;

  // 1. Start-up: the first scene's light and fog, a closer camera looking down.
  if (SceneStep == 0) {
    CurrentPart = 5;
    SceneStep = 1;
    Part1Lights();
    Part1Fog();
    d3d->ResetCamera(0, 0, -30);
    d3d->CameraPitch = Radians(300);
    PostEffectMode = 0;
    SceneStartTime = now;
    StepStartTime = now;
    WaterTimer = now;
    // The fourth scene may have ended on a black strobe frame; the scene opens on white.
    if (FadeSprite) FadeSprite->SetAlpha(0);
  }
  const uint32_t t = now - SceneStartTime;

  // 2. The camera on its ellipse; z and yaw stay.
  d3d->CameraX = static_cast<float>(1.5 * std::cos(t / 300.0));
  d3d->CameraY = static_cast<float>(3.0 * std::sin(t / 300.0));

  // 3. White clears within a quarter second; from the first second on, fade to black.
  if (SceneStep == 1) {
    SetFlash(FadingOut(t), SceneStartTime);
    if (t > 1000) {
      if (FadeStart == 0) FadeStart = now;
      if (FadeSprite) FadeSprite->SetAlpha(FadingIn((now - FadeStart) / 10.0));
    }
  }

  // 4. The end: the step is left as it is, so every later frame asks again.
  if (t >= Part5Durations[SceneStep]) Engine->Quit();
}

void Part5Render(uint32_t) {
  if (CurrentPart != 5) return;
  BeginFoggedFrame();

  DrawWaterAndBar(WaterTimer);
  DrawWhenVisible(FlashSprite);
  DrawWhenVisible(FadeSprite);
  EndFoggedFrame();
}

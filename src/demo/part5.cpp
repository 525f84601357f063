#include "demo/part5.h"

#include <cmath>

#include "demo/demo_state.h"
#include "demo/frame_state.h"
#include "demo/scene_common.h"
#include "demo/water_view.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_sprite.h"

namespace {
// This scene's own clocks and objects.
TPart5State& Own = Demo.Part5;
}  // namespace

using namespace part5;
using namespace scene;

// Everything this scene draws was built by the first scene.
void Part5Init() {}
void Part5Free() {}

void Part5Update(uint32_t) {
  TzelD3D* d3d = Engine->D3D;
  const uint32_t now = Engine->DemoTime;

  // 1. Start-up: the first scene's light and fog, a closer camera looking down.
  if (Demo.SceneStep == 0) {
    Demo.CurrentPart = 5;
    Demo.SceneStep = 1;
    Part1Lights();
    Part1Fog();
    d3d->ResetCamera(0, 0, -30);
    d3d->CameraPitch = Radians(300);
    Demo.PostEffectMode = 0;
    Demo.SceneStartTime = now;
    Demo.StepStartTime = now;
    Own.WaterTimer = now;
    // The fourth scene may have ended on a black strobe frame; the scene opens on white.
    if (Demo.FadeSprite) Demo.FadeSprite->SetAlpha(0);
  }
  const uint32_t t = now - Demo.SceneStartTime;

  // 2. The camera on its ellipse; z and yaw stay.
  d3d->CameraX = static_cast<float>(1.5 * std::cos(t / 300.0));
  d3d->CameraY = static_cast<float>(3.0 * std::sin(t / 300.0));

  // 3. White clears within a quarter second; from the first second on, fade to black.
  if (Demo.SceneStep == 1) {
    SetFlash(FadingOut(t), Demo.SceneStartTime);
    if (t > 1000) {
      if (Own.FadeStart == 0) Own.FadeStart = now;
      if (Demo.FadeSprite) Demo.FadeSprite->SetAlpha(FadingIn((now - Own.FadeStart) / 10.0));
    }
  }

  // 4. The end: the step is left as it is, so every later frame asks again.
  if (t >= Part5Durations[Demo.SceneStep]) Engine->Quit();
}

void Part5Render(uint32_t) {
  if (Demo.CurrentPart != 5) return;
  BeginFoggedFrame();

  DrawWaterAndBar(Own.WaterTimer);
  DrawWhenVisible(Demo.FlashSprite);
  DrawWhenVisible(Demo.FadeSprite);
  EndFoggedFrame();
}

#include "demo/part5.h"

#include <algorithm>
#include <cmath>

#include "demo/globals.h"
#include "demo/part1.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_globals.h"
#include "engine/zel_sprite.h"
#include "models/dro_object_set.h"
#include "water/water_effect.h"

namespace part5 {
uint32_t FadeStart = 0;
uint32_t WaterTimer = 0;
}  // namespace part5

using namespace part5;

namespace {

constexpr float Pi = 3.1415927f;
float Radians(float degrees) { return degrees * Pi / 180.0f; }

// Spans far past a fade only need to stay past it: capping them keeps the rounding in the
// integer range whatever a long pause did to the clock.
int32_t RoundSpan(double x) { return Round(std::min(x, 100000.0)); }
// max(0, 255 - round(x)) and min(255, round(x)).
uint8_t FadingOut(double x) { return static_cast<uint8_t>(std::max(0, 255 - RoundSpan(x))); }
uint8_t FadingIn(double x) { return static_cast<uint8_t>(std::min(255, RoundSpan(x))); }

void Part5WaterStep() {
  if (Engine->DemoTime - WaterTimer > 900) {
    WaterTimer += 900;
    WaterEffect->Water->Disturb(95, 95);
  }
  WaterEffect->Update(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
}

void DrawWhenVisible(TzelSprite* sprite) {
  if (sprite != nullptr && sprite->Alpha > 0) sprite->Draw();
}

}  // namespace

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
    if (FlashSprite) FlashSprite->SetAlpha(FadingOut(t));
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
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;
  BeginFrame();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);

  if (WaterEffect) {
    Part5WaterStep();
    WaterEffect->SetWorldTransform();
    WaterEffect->Render();
  }

  if (BoxSet) {
    // The bar's faint copy, drawn without depth so the water shows through it.
    BoxSet->Position.y = -1.2f;
    BoxSet->Alpha = 0.4f;
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    BoxSet->DrawAll(false);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // The bar.
    BoxSet->Alpha = 1.0f;
    BoxSet->Position.y = -1.0f;
    BoxSet->DrawAll(false);
  }

  DrawWhenVisible(FlashSprite);
  DrawWhenVisible(FadeSprite);
  device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  EndFrame();
}

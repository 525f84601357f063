/*
 * Holds the flash limiter, fades, light, fog and step sequencing that scenes share. The functions
 * keep little of their own: they read the clock and device from Engine and change the state in
 * Demo. White flashes and black strobes go through the same FlashMayBegin record, so that with
 * ReduceFlashing one kind also delays the other. NextStep moves a scene along its timeline and
 * finally hands over to the next scene.
 */
#include "demo/scene_common.h"

#include <algorithm>
#include <cmath>

#include "demo/demo_options.h"
#include "demo/demo_state.h"
#include "demo/frame_state.h"
#include "demo/scene_table.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/rounding.h"
#include "engine/zel_sprite.h"

namespace scene {

namespace {
constexpr float Pi = 3.1415927f;

// Half the contrast: the plane goes half way to white or black.
uint8_t Calmed(uint8_t alpha) { return ReduceFlashing ? static_cast<uint8_t>(alpha / 2) : alpha; }
}  // namespace

bool FlashMayBegin(uint32_t now) {
  if (!ReduceFlashing) return true;
  // AnyBegun lets the very first flash through even when the clock is still below the gap. After a
  // flash at 1000 the next is refused up to 1333 and allowed at 1334.
  if (Demo.Flashes.AnyBegun && now - Demo.Flashes.LastBegin < FlashGapMs) return false;
  Demo.Flashes.AnyBegun = true;
  Demo.Flashes.LastBegin = now;
  return true;
}

void SetFlash(uint8_t alpha, uint32_t onset) {
  if (Demo.FlashSprite == nullptr) return;
  if (!ReduceFlashing) {
    Demo.FlashSprite->SetAlpha(alpha);
    return;
  }
  // The limiter is asked once per onset and its answer kept in FlashShown. Asking again on the
  // next frame would refuse the flash because of its own beginning.
  if (!Demo.Flashes.FlashSeen || onset != Demo.Flashes.FlashOnset) {
    // A flash begins with its first visible frame (a slow rise starts at 0).
    if (alpha == 0) {
      Demo.FlashSprite->SetAlpha(0);
      return;
    }
    Demo.Flashes.FlashSeen = true;
    Demo.Flashes.FlashOnset = onset;
    Demo.Flashes.FlashShown = FlashMayBegin(Engine->DemoTime);
  }
  Demo.FlashSprite->SetAlpha(Demo.Flashes.FlashShown ? Calmed(alpha) : 0);
}

void ResetFlashes() { Demo.Flashes = TFlashRecord{}; }

float Radians(float degrees) { return degrees * Pi / 180.0f; }

int32_t RoundSpan(double x) { return Round(std::min(x, 100000.0)); }

// x must not be negative, as only the far end is clamped: -10 would give 265, which wraps to 9 in
// a uint8_t.
uint8_t FadingOut(double x) { return static_cast<uint8_t>(std::max(0, 255 - RoundSpan(x))); }
uint8_t FadingIn(double x) { return static_cast<uint8_t>(std::min(255, RoundSpan(x))); }

void BlackStrobeStep(uint32_t& clock, uint32_t now) {
  if (clock == 0) {
    if (!FlashMayBegin(now)) {
      if (Demo.FadeSprite) Demo.FadeSprite->SetAlpha(0);
      return;
    }
    clock = now;
  }
  // With clock at 1000 and a frame every 16 ms, 1000 to 1032 are black and 1048 to 1096 clear. The
  // frame at 1096 restarts the period but is itself clear, so black returns at 1112.
  if (now - clock < 40) {
    if (Demo.FadeSprite) Demo.FadeSprite->SetAlpha(Calmed(255));
  } else {
    if (Demo.FadeSprite) Demo.FadeSprite->SetAlpha(0);
    // Reduced, the next period waits for the limiter (clock 0 asks it again).
    if (now - clock > 80) clock = ReduceFlashing ? 0 : now;
  }
}

D3DXVECTOR3 SlantedLightDirection() { return D3DXVECTOR3(std::cos(Radians(30.0f)), -0.7f, std::sin(Radians(30.0f))); }

void SetUpLight(float diffuse, const D3DXVECTOR3& direction) {
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
  device->SetRenderState(D3DRS_AMBIENT, 0x00FFFFFFu);
  D3DLIGHT9& light = Demo.Lights[0];
  // The slot is shared by successive set-ups, so it is cleared before the fields are filled.
  light = D3DLIGHT9{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {diffuse, diffuse, diffuse, 0.0f};
  light.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
  light.Range = 100.0f;
  Demo.LightDirection = direction;
  D3DXVECTOR3 normalized;
  D3DXVec3Normalize(&normalized, &Demo.LightDirection);
  light.Direction = normalized;
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
}

void SetUpFog(float start, float end) {
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;
  device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
  device->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000u);
  device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  // SetRenderState takes a DWORD, so the float's bit pattern is passed, not its converted value.
  device->SetRenderState(D3DRS_FOGSTART, TzelD3D::FloatBits(start));
  device->SetRenderState(D3DRS_FOGEND, TzelD3D::FloatBits(end));
}

// The ends count from the scene's start, not the step's. With {0, 12973, 22702, 25946}, step 1
// gives way at t = 12973, and at 25946 step 3 becomes 4, the span's size, which resets it to 0 and
// calls StartNextScene. One call advances one step at most, and SceneStep must be a valid index on
// entry.
void NextStep(uint32_t t, std::span<const uint32_t> stepEnds) {
  if (t < stepEnds[Demo.SceneStep]) return;
  Demo.SceneStep += 1;
  if (Demo.SceneStep >= stepEnds.size()) {
    Demo.SceneStep = 0;
    StartNextScene();
  }
  Demo.StepStartTime = Engine->DemoTime;
}

void BeginFoggedFrame() {
  BeginFrame();
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);
}

void FogOff() { Engine->D3D->D3DDevice->SetRenderState(D3DRS_FOGENABLE, FALSE); }

void EndFoggedFrame() {
  FogOff();
  EndFrame();
}

void DrawWhenVisible(TzelSprite* sprite) {
  if (sprite != nullptr && sprite->Alpha > 0) sprite->Draw();
}

void DrawCredit(TzelSprite* credit, uint32_t s) {
  // Alpha reaches 0 at about 255 * 15 = 3825 ms; at 1500 ms it is 155. The credit must exist,
  // since it is not checked for null.
  credit->SetAlpha(FadingOut(s / 15.0));
  credit->DrawTransformed(false);
}

}  // namespace scene

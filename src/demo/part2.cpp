#include "demo/part2.h"

#include <cmath>

#include "demo/globals.h"
#include "demo/part3.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_globals.h"
#include "engine/zel_sprite.h"
#include "models/dro_object.h"
#include "models/dro_object_set.h"


namespace part2 {
std::array<TBarSlot, BarSlotCount + 1> BarSlots{};
uint32_t LastSpawnTime = 0;
uint32_t LastShakeTime = 0;
uint32_t StrobeTime = 0;
uint32_t BeatTime = 0;
bool FirstBeat = true;
}  // namespace part2

using namespace part2;

namespace {

constexpr float Pi = 3.1415927f;
float Radians(float degrees) { return degrees * Pi / 180.0f; }

// 255 fading to 0 as x grows, never below 0 (255 - Round(x), clamped).
uint8_t FadingAlpha(double x) { return x >= 255.0 ? 0 : static_cast<uint8_t>(255 - Round(x)); }

struct TPanel {
  float Width, Height;
  IDirect3DTexture9* Texture;
  D3DXVECTOR3 LocalPosition;
  float PitchDegrees, YawDegrees;
};

// --- start-up ----------------------------------------------------------------------------

void SetUpCamera() {
  TzelD3D* d3d = Engine->D3D;
  d3d->ResetCamera(0.0f, 0.0f, -10.0f);
  d3d->CameraPitch = Radians(350.0f);
  d3d->CameraYaw = Radians(20.0f);
  d3d->CameraRoll = Radians(17.0f);  // replaced by the roll animation in the same frame
}

void SetUpFog() {
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;
  device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
  device->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000u);
  device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  device->SetRenderState(D3DRS_FOGSTART, TzelD3D::FloatBits(40.0f));
  device->SetRenderState(D3DRS_FOGEND, TzelD3D::FloatBits(60.0f));
}

void SetUpLight() {
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
  device->SetRenderState(D3DRS_AMBIENT, 0x00FFFFFFu);
  D3DLIGHT9& light = Lights[0];
  light = D3DLIGHT9{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {0.5f, 0.5f, 0.5f, 0.0f};
  light.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
  light.Range = 100.0f;
  LightDirection = D3DXVECTOR3(std::cos(Radians(30.0f)), -0.7f, std::sin(Radians(30.0f)));
  D3DXVECTOR3 direction;
  D3DXVec3Normalize(&direction, &LightDirection);
  light.Direction = direction;
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
}

void SeedBars() {
  for (int i = 1; i <= 10; ++i) {
    TBarSlot& slot = BarSlots[i];
    slot.Active = true;
    slot.Position.x = 0.0f;
    slot.Position.y = -2.0f;
    slot.StartZ = static_cast<float>(70 - 7 * (i - 1));
    slot.SpawnTime = Engine->DemoTime;
    slot.Angle = Radians(90.0f);
    slot.TextureIndex = static_cast<int32_t>(Random(26)) + 1;
  }
}

void StartUp() {
  CurrentPart = 2;
  SceneStep = 1;
  SetUpCamera();
  SetUpFog();
  SetUpLight();
  SeedBars();
  PostEffectMode = 1;
  BlurLevel = 4.0f;
  FlashSprite->SetAlpha(0);
  FadeSprite->SetAlpha(0);
  const uint32_t now = Engine->DemoTime;
  SceneStartTime = StepStartTime = LastSpawnTime = LastShakeTime = now;
}

// --- per-frame animation -----------------------------------------------------------------

// At most one spawn per frame, so a backlog is worked off one bar per frame. The random
// generator is only drawn when a slot is free.
void SpawnBar(uint32_t now) {
  if (now - LastSpawnTime <= 140) return;
  LastSpawnTime += 140;
  for (int i = 1; i <= BarSlotCount; ++i) {
    TBarSlot& slot = BarSlots[i];
    if (slot.Active) continue;
    slot.Active = true;
    slot.Position.x = 0.0f;
    slot.Position.y = -2.0f;
    slot.StartZ = 70.0f;
    slot.Angle = Random(10) == 4 ? Radians(270.0f) : Radians(90.0f);
    slot.TextureIndex = static_cast<int32_t>(Random(26)) + 1;
    slot.SpawnTime = now;
    return;
  }
}

// 50 units per second towards the viewer; gone once past z = -50.
void MoveBars(uint32_t now) {
  for (int i = 1; i <= BarSlotCount; ++i) {
    TBarSlot& slot = BarSlots[i];
    if (!slot.Active) continue;
    slot.Position.z = static_cast<float>(slot.StartZ - static_cast<double>(now - slot.SpawnTime) / 20.0);
    if (slot.Position.z < -50.0f) slot.Active = false;
  }
}

void TrembleTarget(uint32_t now) {
  if (now - LastShakeTime < 20) return;
  LastShakeTime += 20;
  TzelD3D* d3d = Engine->D3D;
  const double r = Random(80) / 1000.0;
  d3d->TargetX = static_cast<float>(std::cos(now / 150.0) * 0.1 + d3d->TargetBaseX + r);
  d3d->TargetY = static_cast<float>(std::sin(now / 150.0) * 0.1 + d3d->TargetBaseY);
  d3d->TargetZ = d3d->TargetBaseZ;
}

// Black in the frames less than 40 ms into a period; a period ends at its first frame
// more than 80 ms after its start.
void Strobe(uint32_t now) {
  if (StrobeTime == 0) StrobeTime = now;
  if (now - StrobeTime < 40) {
    FadeSprite->SetAlpha(255);
  } else {
    FadeSprite->SetAlpha(0);
    if (now - StrobeTime > 80) StrobeTime = now;
  }
}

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
  FlashSprite->SetAlpha(FadingAlpha(now - BeatTime));
}

void NextStep(uint32_t t) {
  if (t < Part2Durations[SceneStep]) return;
  SceneStep += 1;
  if (SceneStep > 4) {
    SceneStep = 0;
    Engine->SetScene(Part3Update, Part3Render);
  }
  StepStartTime = Engine->DemoTime;
}

// --- drawing -----------------------------------------------------------------------------

// The centre copy sets the panels' states; the two side copies, tilted by 10 degrees
// and lifted, reuse them.
void DrawBars() {
  for (int i = 1; i <= BarSlotCount; ++i) {
    const TBarSlot& slot = BarSlots[i];
    if (!slot.Active) continue;
    BarSet->Position = slot.Position;
    BarSet->Rotation.x = slot.Angle;
    BarFront->Texture = WrapperTexture(slot.TextureIndex);

    BarSet->Position.x = 0.0f;
    BarSet->DrawAll(false);

    BarSet->Rotation.x = slot.Angle + Radians(10.0f);
    BarSet->Position.x = -9.5f;
    BarSet->Position.y = slot.Position.y + 0.9f;
    BarSet->DrawAll(true);

    BarSet->Rotation.x = slot.Angle - Radians(10.0f);
    BarSet->Position.x = 9.5f;
    BarSet->Position.y = slot.Position.y + 0.9f;
    BarSet->DrawAll(true);
  }
}

// 95 additive layers 3 units apart, drawn back to front under states set once.
void DrawFogLayers(uint32_t t, uint32_t now) {
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;
  DWORD alphaArg1 = 0, alphaOp = 0, srcBlend = 0, destBlend = 0, materialSource = 0;
  device->GetTextureStageState(0, D3DTSS_ALPHAARG1, &alphaArg1);
  device->GetTextureStageState(0, D3DTSS_ALPHAOP, &alphaOp);
  device->GetRenderState(D3DRS_SRCBLEND, &srcBlend);
  device->GetRenderState(D3DRS_DESTBLEND, &destBlend);
  device->GetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, &materialSource);

  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);

  FogPlane->Position.y = -2.0f;
  const double drift = t / 270.0;
  const double turn = now / 20000.0;  // total demo time, not scene time
  for (int n = 95; n >= 1; --n) {
    FogPlane->Position.z = static_cast<float>((95 - 3 * n) - drift);
    FogPlane->Rotation.z = static_cast<float>(Radians(static_cast<float>(n)) - turn);
    FogPlane->UpdateWorld();
    FogPlane->Draw(true);
  }

  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, alphaArg1);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
  device->SetRenderState(D3DRS_SRCBLEND, srcBlend);
  device->SetRenderState(D3DRS_DESTBLEND, destBlend);
  device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, materialSource);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

void DrawCredit(TzelSprite* credit, uint32_t s) {
  credit->SetAlpha(FadingAlpha(s / 15.0));
  credit->DrawTransformed(false);
}

}  // namespace

void Part2Init() {
  const TPanel panels[] = {
      {5.0f, 9.0f, WrapperFrontTexture, {0.0f, 0.0f, -0.28125f}, 0.0f, 0.0f},
      {5.0f, 9.0f, WrapperBackTexture, {0.0f, 0.0f, 0.28125f}, 0.0f, 180.0f},
      {0.5625f, 9.0f, WrapperSideTexture, {-2.5f, 0.0f, 0.0f}, 0.0f, 90.0f},
      {0.5625f, 9.0f, WrapperSideTexture, {2.5f, 0.0f, 0.0f}, 0.0f, 270.0f},
      {5.0f, 0.5625f, WrapperTopTexture, {0.0f, 4.5f, 0.0f}, 90.0f, 0.0f},
      {5.0f, 0.5625f, WrapperTopTexture, {0.0f, -4.5f, 0.0f}, 270.0f, 0.0f},
  };
  BarSet = new TdroObjectSet();
  BarFront = nullptr;
  for (const TPanel& panel : panels) {
    auto* object = new TdroObject(Engine->D3D);
    object->Dimensions[0] = panel.Width;
    object->Dimensions[1] = panel.Height;
    object->Dimensions[2] = 1.0f;
    object->Dimensions[3] = 1.0f;
    object->StretchTexture = true;
    object->BuildGrid();
    object->CullMode = D3DCULL_CCW;
    object->Textured = true;
    object->Texture = panel.Texture;
    object->LocalPosition = panel.LocalPosition;
    object->Rotation = D3DXVECTOR3(Radians(panel.PitchDegrees), Radians(panel.YawDegrees), 0.0f);
    BarSet->Add(object);
    if (BarFront == nullptr) BarFront = object;  // the front panel carries the wrapper design
  }
  BarSet->Rotation = D3DXVECTOR3(Radians(90.0f), Radians(90.0f), 0.0f);
  BarSet->Position.y = -1.0f;

  FogPlane = new TdroObject(Engine->D3D);
  FogPlane->Dimensions[0] = 30.0f;
  FogPlane->Dimensions[1] = 30.0f;
  FogPlane->Dimensions[2] = 1.0f;
  FogPlane->Dimensions[3] = 1.0f;
  FogPlane->BuildGrid();
  FogPlane->CullMode = D3DCULL_NONE;
  FogPlane->Textured = true;
  FogPlane->Texture = FogTexture;

  // The unit's variables start as at program start (the scene runs once, after this).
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

  SpawnBar(now);
  MoveBars(now);
  TrembleTarget(now);
  Engine->D3D->CameraRoll = static_cast<float>(Radians(40.0f) - t / 20000.0);

  switch (SceneStep) {
    case 1:
      FlashSprite->SetAlpha(FadingAlpha(t / 2.0));
      break;
    case 2:
    case 4:
      Strobe(now);
      break;
    case 3:
      FadeSprite->SetAlpha(0);
      StrobeTime = 0;
      break;
  }
  if (SceneStep >= 3) BeatFlash(now);

  NextStep(t);
}

void Part2Render(uint32_t) {
  if (CurrentPart != 2) return;
  const uint32_t now = Engine->DemoTime;
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;

  BeginFrame();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  DrawBars();
  DrawFogLayers(now - SceneStartTime, now);
  if (SceneStep == 1) DrawCredit(CreditSprite1, now - StepStartTime);
  if (SceneStep == 3) DrawCredit(CreditSprite2, now - StepStartTime);
  if (FadeSprite->Alpha > 0) FadeSprite->Draw();
  if (FlashSprite->Alpha > 0) FlashSprite->Draw();
  device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  EndFrame();
}

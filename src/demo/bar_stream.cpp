#include "demo/bar_stream.h"

#include <cmath>

#include "demo/demo_state.h"
#include "demo/scene_common.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/random.h"
#include "models/dro_object.h"
#include "models/dro_object_set.h"

namespace scene {

namespace {

// Ten rows 7 units apart, from z = 70 towards the viewer, all started now.
void SeedBarRows(TBarSlots& slots) {
  for (int i = 1; i <= 10; ++i) {
    TBarSlot& slot = slots[i];
    slot.Active = true;
    slot.Position.x = 0.0f;
    slot.Position.y = -2.0f;
    slot.StartZ = static_cast<float>(70 - 7 * (i - 1));
    slot.SpawnTime = Engine->DemoTime;
    slot.Angle = Radians(90.0f);
    slot.TextureIndex = static_cast<int32_t>(Random(26)) + 1;
  }
}

// A new row every 140 ms in the first free slot. At most one spawn per frame, so a backlog
// is worked off one row per frame. The random generator is only drawn when a slot is free.
void SpawnBarRow(TBarSlots& slots, uint32_t& lastSpawnTime, uint32_t now) {
  if (now - lastSpawnTime <= 140) return;
  lastSpawnTime += 140;
  for (int i = 1; i <= BarSlotCount; ++i) {
    TBarSlot& slot = slots[i];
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
void MoveBarRows(TBarSlots& slots, uint32_t now) {
  for (int i = 1; i <= BarSlotCount; ++i) {
    TBarSlot& slot = slots[i];
    if (!slot.Active) continue;
    slot.Position.z = static_cast<float>(slot.StartZ - static_cast<double>(now - slot.SpawnTime) / 20.0);
    if (slot.Position.z < -50.0f) slot.Active = false;
  }
}

// Every 20 ms the camera target trembles around its base.
void TrembleTarget(uint32_t& lastShakeTime, uint32_t now) {
  if (now - lastShakeTime < 20) return;
  lastShakeTime += 20;
  TzelD3D* d3d = Engine->D3D;
  const double r = Random(80) / 1000.0;
  d3d->TargetX = static_cast<float>(std::cos(now / 150.0) * 0.1 + d3d->TargetBaseX + r);
  d3d->TargetY = static_cast<float>(std::sin(now / 150.0) * 0.1 + d3d->TargetBaseY);
  d3d->TargetZ = d3d->TargetBaseZ;
}

// The centre bar sets the panels' states; the two side bars, tilted by 10 degrees and
// lifted, reuse them.
void DrawBarRows(const TBarSlots& slots) {
  for (int i = 1; i <= BarSlotCount; ++i) {
    const TBarSlot& slot = slots[i];
    if (!slot.Active) continue;
    Demo.BarSet->Position = slot.Position;
    Demo.BarSet->Rotation.x = slot.Angle;
    Demo.BarFront->Texture = WrapperTexture(slot.TextureIndex);

    Demo.BarSet->Position.x = 0.0f;
    Demo.BarSet->DrawAll(false);

    Demo.BarSet->Rotation.x = slot.Angle + Radians(10.0f);
    Demo.BarSet->Position.x = -9.5f;
    Demo.BarSet->Position.y = slot.Position.y + 0.9f;
    Demo.BarSet->DrawAll(true);

    Demo.BarSet->Rotation.x = slot.Angle - Radians(10.0f);
    Demo.BarSet->Position.x = 9.5f;
    Demo.BarSet->Position.y = slot.Position.y + 0.9f;
    Demo.BarSet->DrawAll(true);
  }
}

// 95 additive layers 3 units apart, drawn back to front under states set once; t: ms
// since the scene began, drifting the layers; now: demo time, turning them.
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

  Demo.FogPlane->Position.y = -2.0f;
  const double drift = t / 270.0;
  const double turn = now / 20000.0;  // total demo time, not scene time
  for (int n = 95; n >= 1; --n) {
    Demo.FogPlane->Position.z = static_cast<float>((95 - 3 * n) - drift);
    Demo.FogPlane->Rotation.z = static_cast<float>(Radians(static_cast<float>(n)) - turn);
    Demo.FogPlane->UpdateWorld();
    Demo.FogPlane->Draw(true);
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

}  // namespace

void SetUpBarStream(TBarStream& stream, float yawDegrees, float rollDegrees) {
  TzelD3D* d3d = Engine->D3D;
  d3d->ResetCamera(0.0f, 0.0f, -10.0f);
  d3d->CameraPitch = Radians(350.0f);
  d3d->CameraYaw = Radians(yawDegrees);
  d3d->CameraRoll = Radians(rollDegrees);
  SetUpFog(40.0f, 60.0f);
  SetUpLight(0.5f, SlantedLightDirection());
  SeedBarRows(stream.BarSlots);
}

void AnimateBarStream(TBarStream& stream, uint32_t now) {
  SpawnBarRow(stream.BarSlots, stream.LastSpawnTime, now);
  MoveBarRows(stream.BarSlots, now);
  TrembleTarget(stream.LastShakeTime, now);
}

void DrawBarStream(const TBarStream& stream, uint32_t sceneStartTime, uint32_t now) {
  DrawBarRows(stream.BarSlots);
  DrawFogLayers(now - sceneStartTime, now);
}

}  // namespace scene

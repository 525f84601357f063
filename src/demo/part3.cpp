#include "demo/part3.h"

#include <algorithm>
#include <cmath>

#include "demo/demo_state.h"
#include "demo/frame_state.h"
#include "demo/scene_common.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_sprite.h"
#include "models/dro_object.h"
#include "models/dro_object_set.h"
#include "particles/zel_particle.h"

namespace {
// This scene's own clocks and objects.
TPart3State& Own = Demo.Part3;
}  // namespace

using namespace part3;
using namespace scene;

namespace {

// --- built at load time ------------------------------------------------------------------

// 4/13: the thickness of the cube's edge bars.
constexpr float EdgeThickness = 0.30769232f;
constexpr float EdgeLength = 4.0f + EdgeThickness;

struct TEdge {
  D3DXVECTOR3 Dimensions;
  D3DXVECTOR3 LocalPosition;
};

// Four edges along each axis, at the corners of a 4 x 4 square around it.
constexpr float k = EdgeThickness, L = EdgeLength;
const TEdge CubeEdges[12] = {
    {{L, k, k}, {0, 2, -2}}, {{L, k, k}, {0, 2, 2}}, {{L, k, k}, {0, -2, -2}}, {{L, k, k}, {0, -2, 2}},
    {{k, k, L}, {-2, 2, 0}}, {{k, k, L}, {2, 2, 0}}, {{k, k, L}, {-2, -2, 0}}, {{k, k, L}, {2, -2, 0}},
    {{k, L, k}, {-2, 0, 2}}, {{k, L, k}, {2, 0, 2}}, {{k, L, k}, {-2, 0, -2}}, {{k, L, k}, {2, 0, -2}},
};

TdroObject* NewBox(const D3DXVECTOR3& size) {
  auto* box = new TdroObject(Engine->D3D);
  box->Dimensions[0] = size.x;
  box->Dimensions[1] = size.y;
  box->Dimensions[2] = size.z;
  box->BuildBox();
  box->Reflective = true;
  box->ReflectionTexture = Demo.EyeTexture;
  box->Textured = false;
  return box;
}

void BuildFloor() {
  Own.FloorPlane = new TdroObject(Engine->D3D);
  Own.FloorPlane->Dimensions[0] = 8.0f;
  Own.FloorPlane->Dimensions[1] = 8.0f;
  Own.FloorPlane->Dimensions[2] = 8.0f;
  Own.FloorPlane->Dimensions[3] = 8.0f;
  Own.FloorPlane->BuildGrid();
  Own.FloorPlane->CullMode = D3DCULL_NONE;
  Own.FloorPlane->Textured = true;
  Own.FloorPlane->Texture = Demo.FloorTexture;
  Own.FloorPlane->Reflective = true;
  Own.FloorPlane->ReflectionTexture = Demo.EyeTexture;
  Own.FloorPlane->TexGenMode = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
  Own.FloorPlane->Rotation.x = Radians(90.0f);
  Own.FloorPlane->Position.y = -0.2f;  // flat, just below y = 0
}

void BuildFountain() {
  Own.Fountain = new TzelParticle(Engine->D3D, 512, 1024, 200);
  // The fountain borrows the shared slot's texture; the slot keeps it alive until the end.
  Own.Fountain->Texture = Demo.ParticleTexture;
  Own.Fountain->FadeRate = 0.25f;
  Own.Fountain->RandomMirror = true;
  Own.Fountain->Offset = D3DXVECTOR3(0.0f, 2.0f, 0.0f);
  Own.Fountain->Spread = 2.0f;
  Own.Fountain->PointSize = 0.8f;
  Own.FountainEmitColor = D3DXCOLOR(0.5f, 0.5f, 0.5f, 1.0f);
  Own.FountainFadeColor = D3DXCOLOR(0.5f, 0.25f, 0.25f, 1.0f);
}

void BuildCube() {
  Own.CubeSet = new TdroObjectSet();
  for (const TEdge& edge : CubeEdges) {
    TdroObject* box = NewBox(edge.Dimensions);
    box->CullMode = D3DCULL_CCW;
    box->TexGenMode = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
    box->Material.Diffuse = {1.0f, 0.3f, 0.0f, 1.0f};  // orange
    box->Material.Ambient = {1.0f, 0.3f, 0.0f, 1.0f};
    box->LocalPosition = edge.LocalPosition;
    Own.CubeSet->Add(box);
  }
  TdroObject* core = NewBox(D3DXVECTOR3(3.95f, 3.95f, 3.95f));
  core->CullMode = D3DCULL_NONE;
  core->TexGenMode = D3DTSS_TCI_SPHEREMAP;
  core->Material.Diffuse = {0.0f, 0.5f, 0.3f, 0.5f};  // translucent
  Own.CubeSet->Add(core);
  Own.CubeSet->Position.y = 2.0f;  // the frame spans y 0 .. 4
}

// --- start-up ----------------------------------------------------------------------------

void StartUp() {
  Demo.CurrentPart = 3;
  Demo.SceneStep = 1;
  Engine->D3D->ResetCamera(0.0f, 2.5f, -11.0f);
  SetUpLight(1.0f, D3DXVECTOR3(1.5f, 0.5f, 1.5f));
  SetUpFog(20.0f, 30.0f);  // switched on only while this scene renders
  Demo.PostEffectMode = 1;
  Demo.BlurLevel = 4.0f;
  Demo.FlashSprite->SetAlpha(0);
  Demo.FadeSprite->SetAlpha(0);
  Own.BarX1 = -30.0f;
  Own.BarX2 = -30.0f;
  Demo.BarSet->ResizeAll(0.3f, 0.3f, 0.3f);
  Demo.BarSet->Position = D3DXVECTOR3(-30.0f, 1.0f, -5.0f);
  Demo.BarSet->Rotation = D3DXVECTOR3(0.0f, 0.0f, Radians(270.0f));
  Demo.SceneStartTime = Demo.StepStartTime = Engine->DemoTime;
}

// --- per-frame animation -----------------------------------------------------------------

// The first frame starts the clock; from then on every 811 ms a new bar enters from
// x = -30 and reaches the middle 300 ms later while the previous one drifts right.
// The two slots swap roles on every beat.
void BeatClock(uint32_t now) {
  if (Own.FirstBeat) {
    Own.BeatTime = now;
    Own.FirstBeat = false;
    Own.BeatCount = 1;
    return;
  }
  if (now - Own.BeatTime >= BeatLength) {
    Own.BeatTime += BeatLength;
    Own.BeatCount += 1;
    Own.WrapperIndex += 1;
  }
  const double d = now - Own.BeatTime;
  const float entering = static_cast<float>(std::min(0.0, d / 10.0 - 30.0));
  const float leaving = static_cast<float>(d / 30.0);
  if (Own.BeatCount % 2 != 0) {
    Own.BarX1 = entering;
    Own.BarX2 = leaving;
  } else {
    Own.BarX1 = leaving;
    Own.BarX2 = entering;
  }
}

// --- drawing -----------------------------------------------------------------------------

// Slot 1 carries the newest design on odd beats, slot 2 on even ones. Before the beat
// clock runs, slot 1 asks for design 0, which does not exist: it stays bare (and out of
// view at x = -30).
void DrawBars() {
  const bool odd = Own.BeatCount % 2 != 0;
  Demo.BarFront->Texture = WrapperTexture(odd ? Own.WrapperIndex : Own.WrapperIndex - 1);
  Demo.BarSet->Position.x = Own.BarX1;
  Demo.BarSet->DrawAll(false);
  if (Own.BeatCount >= 2) {
    Demo.BarFront->Texture = WrapperTexture(odd ? Own.WrapperIndex - 1 : Own.WrapperIndex);
    Demo.BarSet->Position.x = Own.BarX2;
    Demo.BarSet->DrawAll(false);
  }
}

// Faint copies of the cube and the bars below the floor, drawn without depth.
void DrawReflections(IDirect3DDevice9* device) {
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);

  Own.CubeSet->Position.y = -2.3f;
  Own.CubeSet->Alpha = 0.2f;
  Own.CubeSet->DrawAll(false);
  Own.CubeSet->Alpha = 1.0f;

  Demo.BarSet->Alpha = 0.2f;
  Demo.BarSet->Position.y = -1.0f;
  Demo.BarSet->Rotation.y = 0.0f;
  Demo.BarSet->Rotation.z = Radians(270.0f);
  DrawBars();
  Demo.BarSet->Alpha = 1.0f;
  Demo.BarSet->Position.y = 1.0f;
  Demo.BarSet->Rotation = D3DXVECTOR3(0.0f, 0.0f, Radians(270.0f));

  device->SetRenderState(D3DRS_ZENABLE, TRUE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

}  // namespace

void Part3Init() {
  BuildFloor();
  BuildFountain();
  BuildCube();

  // The scene's own state starts afresh (the scene runs once, after this).
  Own.BarX1 = Own.BarX2 = -30.0f;
  Own.BeatTime = 0;
  Own.FirstBeat = true;
  Own.BeatCount = 0;
  Own.WrapperIndex = 1;
  Own.StrobeTime = 0;
}

void Part3Free() {
  if (Own.CubeSet) Own.CubeSet->FreeAll();
  FreeAndNil(Own.CubeSet);
  FreeAndNil(Own.FloorPlane);
  FreeAndNil(Own.Fountain);
}

void Part3Update(uint32_t) {
  if (Demo.SceneStep == 0) StartUp();
  const uint32_t now = Engine->DemoTime;
  const uint32_t t = now - Demo.SceneStartTime;
  const uint32_t ts = now - Demo.StepStartTime;
  TzelD3D* d3d = Engine->D3D;

  d3d->CameraX = static_cast<float>(std::cos(t / 4000.0));
  if (Demo.SceneStep == 1) {
    SetFlash(FadingOut(ts / 4.0), Demo.StepStartTime);
    Own.BeatTime = now;
    d3d->CameraZ = static_cast<float>(-6.5 - t / 2000.0);
  }
  if (Demo.SceneStep >= 2) BeatClock(now);
  if (Demo.SceneStep == 4) BlackStrobeStep(Own.StrobeTime, now);

  NextStep(t, Part3Durations);
}

void Part3Render(uint32_t frameTime) {
  if (Demo.CurrentPart != 3) return;
  const uint32_t now = Engine->DemoTime;
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;

  BeginFoggedFrame();

  Own.FloorPlane->UpdateWorld();
  Own.FloorPlane->Draw(false);

  // A quarter of real time, emitted at (0, 2, 0) in the fountain's own space.
  const float fountainSeconds = static_cast<float>(frameTime / 4000.0);
  Own.Fountain->Update(100, Own.FountainEmitColor, fountainSeconds, Own.FountainFadeColor, 9.0f,
                       D3DXVECTOR3(0.0f, 0.0f, 0.0f));
  Own.Fountain->Draw();

  DrawReflections(device);

  Own.CubeSet->Position.y = 2.0f;
  Own.CubeSet->DrawAll(false);
  DrawBars();

  if (Demo.SceneStep == 1) DrawCredit(Demo.CreditSprite3, now - Demo.StepStartTime);
  DrawWhenVisible(Demo.FadeSprite);
  DrawWhenVisible(Demo.FlashSprite);

  EndFoggedFrame();
}

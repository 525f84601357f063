#include "demo/part3.h"

#include <algorithm>
#include <cmath>

#include "demo/frame_state.h"
#include "demo/part4.h"
#include "demo/scene_common.h"
#include "demo/shared_slots.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_sprite.h"
#include "models/dro_object.h"
#include "models/dro_object_set.h"
#include "particles/zel_particle.h"

namespace part3 {
TdroObject* FloorPlane = nullptr;
TdroObjectSet* CubeSet = nullptr;
TzelParticle* Fountain = nullptr;
D3DXCOLOR FountainEmitColor{0.5f, 0.5f, 0.5f, 1.0f};
D3DXCOLOR FountainFadeColor{0.5f, 0.25f, 0.25f, 1.0f};

float BarX1 = -30.0f;
float BarX2 = -30.0f;
uint32_t BeatTime = 0;
bool FirstBeat = true;
int32_t BeatCount = 0;
int32_t WrapperIndex = 1;
uint32_t StrobeTime = 0;
}  // namespace part3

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
    {{L, k, k}, {0, 2, -2}},  {{L, k, k}, {0, 2, 2}},  {{L, k, k}, {0, -2, -2}},  {{L, k, k}, {0, -2, 2}},
    {{k, k, L}, {-2, 2, 0}},  {{k, k, L}, {2, 2, 0}},  {{k, k, L}, {-2, -2, 0}},  {{k, k, L}, {2, -2, 0}},
    {{k, L, k}, {-2, 0, 2}},  {{k, L, k}, {2, 0, 2}},  {{k, L, k}, {-2, 0, -2}},  {{k, L, k}, {2, 0, -2}},
};

TdroObject* NewBox(const D3DXVECTOR3& size) {
  auto* box = new TdroObject(Engine->D3D);
  box->Dimensions[0] = size.x;
  box->Dimensions[1] = size.y;
  box->Dimensions[2] = size.z;
  box->BuildBox();
  box->Reflective = true;
  box->ReflectionTexture = EyeTexture;
  box->Textured = false;
  return box;
}

void BuildFloor() {
  FloorPlane = new TdroObject(Engine->D3D);
  FloorPlane->Dimensions[0] = 8.0f;
  FloorPlane->Dimensions[1] = 8.0f;
  FloorPlane->Dimensions[2] = 8.0f;
  FloorPlane->Dimensions[3] = 8.0f;
  FloorPlane->BuildGrid();
  FloorPlane->CullMode = D3DCULL_NONE;
  FloorPlane->Textured = true;
  FloorPlane->Texture = FloorTexture;
  FloorPlane->Reflective = true;
  FloorPlane->ReflectionTexture = EyeTexture;
  FloorPlane->TexGenMode = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
  FloorPlane->Rotation.x = Radians(90.0f);
  FloorPlane->Position.y = -0.2f;  // flat, just below y = 0
}

void BuildFountain() {
  Fountain = new TzelParticle(Engine->D3D, 512, 1024, 200);
  // The fountain borrows the shared slot's texture; the slot keeps it alive until the end.
  Fountain->Texture = ParticleTexture;
  Fountain->FadeRate = 0.25f;
  Fountain->RandomMirror = true;
  Fountain->Offset = D3DXVECTOR3(0.0f, 2.0f, 0.0f);
  Fountain->Spread = 2.0f;
  Fountain->PointSize = 0.8f;
  FountainEmitColor = D3DXCOLOR(0.5f, 0.5f, 0.5f, 1.0f);
  FountainFadeColor = D3DXCOLOR(0.5f, 0.25f, 0.25f, 1.0f);
}

void BuildCube() {
  CubeSet = new TdroObjectSet();
  for (const TEdge& edge : CubeEdges) {
    TdroObject* box = NewBox(edge.Dimensions);
    box->CullMode = D3DCULL_CCW;
    box->TexGenMode = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
    box->Material.Diffuse = {1.0f, 0.3f, 0.0f, 1.0f};  // orange
    box->Material.Ambient = {1.0f, 0.3f, 0.0f, 1.0f};
    box->LocalPosition = edge.LocalPosition;
    CubeSet->Add(box);
  }
  TdroObject* core = NewBox(D3DXVECTOR3(3.95f, 3.95f, 3.95f));
  core->CullMode = D3DCULL_NONE;
  core->TexGenMode = D3DTSS_TCI_SPHEREMAP;
  core->Material.Diffuse = {0.0f, 0.5f, 0.3f, 0.5f};  // translucent
  CubeSet->Add(core);
  CubeSet->Position.y = 2.0f;  // the frame spans y 0 .. 4
}

// --- start-up ----------------------------------------------------------------------------

void StartUp() {
  CurrentPart = 3;
  SceneStep = 1;
  Engine->D3D->ResetCamera(0.0f, 2.5f, -11.0f);
  SetUpLight(1.0f, D3DXVECTOR3(1.5f, 0.5f, 1.5f));
  SetUpFog(20.0f, 30.0f);  // switched on only while this scene renders
  PostEffectMode = 1;
  BlurLevel = 4.0f;
  FlashSprite->SetAlpha(0);
  FadeSprite->SetAlpha(0);
  BarX1 = -30.0f;
  BarX2 = -30.0f;
  BarSet->ResizeAll(0.3f, 0.3f, 0.3f);
  BarSet->Position = D3DXVECTOR3(-30.0f, 1.0f, -5.0f);
  BarSet->Rotation = D3DXVECTOR3(0.0f, 0.0f, Radians(270.0f));
  SceneStartTime = StepStartTime = Engine->DemoTime;
}

// --- per-frame animation -----------------------------------------------------------------

// The first frame starts the clock; from then on every 811 ms a new bar enters from
// x = -30 and reaches the middle 300 ms later while the previous one drifts right.
// The two slots swap roles on every beat.
void BeatClock(uint32_t now) {
  if (FirstBeat) {
    BeatTime = now;
    FirstBeat = false;
    BeatCount = 1;
    return;
  }
  if (now - BeatTime >= BeatLength) {
    BeatTime += BeatLength;
    BeatCount += 1;
    WrapperIndex += 1;
  }
  const double d = now - BeatTime;
  const float entering = static_cast<float>(std::min(0.0, d / 10.0 - 30.0));
  const float leaving = static_cast<float>(d / 30.0);
  if (BeatCount % 2 != 0) {
    BarX1 = entering;
    BarX2 = leaving;
  } else {
    BarX1 = leaving;
    BarX2 = entering;
  }
}

// --- drawing -----------------------------------------------------------------------------

// Slot 1 carries the newest design on odd beats, slot 2 on even ones. Before the beat
// clock runs, slot 1 asks for design 0, which does not exist: it stays bare (and out of
// view at x = -30).
void DrawBars() {
  const bool odd = BeatCount % 2 != 0;
  BarFront->Texture = WrapperTexture(odd ? WrapperIndex : WrapperIndex - 1);
  BarSet->Position.x = BarX1;
  BarSet->DrawAll(false);
  if (BeatCount >= 2) {
    BarFront->Texture = WrapperTexture(odd ? WrapperIndex - 1 : WrapperIndex);
    BarSet->Position.x = BarX2;
    BarSet->DrawAll(false);
  }
}

// Faint copies of the cube and the bars below the floor, drawn without depth.
void DrawReflections(IDirect3DDevice9* device) {
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);

  CubeSet->Position.y = -2.3f;
  CubeSet->Alpha = 0.2f;
  CubeSet->DrawAll(false);
  CubeSet->Alpha = 1.0f;

  BarSet->Alpha = 0.2f;
  BarSet->Position.y = -1.0f;
  BarSet->Rotation.y = 0.0f;
  BarSet->Rotation.z = Radians(270.0f);
  DrawBars();
  BarSet->Alpha = 1.0f;
  BarSet->Position.y = 1.0f;
  BarSet->Rotation = D3DXVECTOR3(0.0f, 0.0f, Radians(270.0f));

  device->SetRenderState(D3DRS_ZENABLE, TRUE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

}  // namespace

void Part3Init() {
  BuildFloor();
  BuildFountain();
  BuildCube();

  // The scene's own state starts afresh (the scene runs once, after this).
  BarX1 = BarX2 = -30.0f;
  BeatTime = 0;
  FirstBeat = true;
  BeatCount = 0;
  WrapperIndex = 1;
  StrobeTime = 0;
}

void Part3Free() {
  if (CubeSet) CubeSet->FreeAll();
  FreeAndNil(CubeSet);
  FreeAndNil(FloorPlane);
  FreeAndNil(Fountain);
}

void Part3Update(uint32_t) {
  if (SceneStep == 0) StartUp();
  const uint32_t now = Engine->DemoTime;
  const uint32_t t = now - SceneStartTime;
  const uint32_t ts = now - StepStartTime;
  TzelD3D* d3d = Engine->D3D;

  d3d->CameraX = static_cast<float>(std::cos(t / 4000.0));
  if (SceneStep == 1) {
    SetFlash(FadingOut(ts / 4.0), StepStartTime);
    BeatTime = now;
    d3d->CameraZ = static_cast<float>(-6.5 - t / 2000.0);
  }
  if (SceneStep >= 2) BeatClock(now);
  if (SceneStep == 4) BlackStrobeStep(StrobeTime, now);

  NextStep(t, Part3Durations, Part4Update, Part4Render);
}

void Part3Render(uint32_t frameTime) {
  if (CurrentPart != 3) return;
  const uint32_t now = Engine->DemoTime;
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;

  BeginFoggedFrame();

  FloorPlane->UpdateWorld();
  FloorPlane->Draw(false);

  // A quarter of real time, emitted at (0, 2, 0) in the fountain's own space.
  const float fountainSeconds = static_cast<float>(frameTime / 4000.0);
  Fountain->Update(100, FountainEmitColor, fountainSeconds, FountainFadeColor, 9.0f, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
  Fountain->Draw();

  DrawReflections(device);

  CubeSet->Position.y = 2.0f;
  CubeSet->DrawAll(false);
  DrawBars();

  if (SceneStep == 1) DrawCredit(CreditSprite3, now - StepStartTime);
  DrawWhenVisible(FadeSprite);
  DrawWhenVisible(FlashSprite);

  EndFoggedFrame();
}

#include "demo/part1.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "demo/globals.h"
#include "demo/part2.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_globals.h"
#include "engine/zel_resource.h"
#include "engine/zel_sprite.h"
#include "models/dro_object.h"
#include "models/dro_object_set.h"
#include "water/water_effect.h"


namespace part1 {
TzelSprite* TitleSprite = nullptr;
uint32_t WaterTimer = 0;
uint32_t PulseStart = 0;
bool PulseDown = true;
float SavedZ = 0.0f;
uint32_t BlinkStart = 0;
}  // namespace part1

using namespace part1;

namespace {

constexpr float Pi = 3.1415927f;
float Radians(float degrees) { return degrees * Pi / 180.0f; }

// Spans far past a fade only need to stay past it: capping them keeps the rounding in the
// integer range whatever a long pause did to the clock.
int32_t RoundSpan(double x) { return Round(std::min(x, 100000.0)); }
// max(0, 255 - round(x)) and min(255, round(x)).
uint8_t FadingOut(double x) { return static_cast<uint8_t>(std::max(0, 255 - RoundSpan(x))); }
uint8_t FadingIn(double x) { return static_cast<uint8_t>(std::min(255, RoundSpan(x))); }

// Reads an entry into the shared record; without an archive the record is left empty.
void ReadEntry(const char* name) {
  if (Archive != nullptr) {
    Archive->ReadByName(name, ArchiveEntry);
  } else {
    TzelResource::FreeEntry(ArchiveEntry);
    ArchiveEntry.Size = 0;
  }
}

// The size of the bytes the record holds: freeing a record keeps its old size.
int32_t EntrySize() { return ArchiveEntry.Data != nullptr ? std::max(ArchiveEntry.Size, 0) : 0; }

// --- Part1Init ---------------------------------------------------------------------------

void SetUpTextureStages() {
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;
  for (DWORD stage = 0; stage <= 1; ++stage) {
    device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
  }
}

// A sprite with a blank texture of one colour; the handed-back texture reference is dropped.
TzelSprite* BlankSprite(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b) {
  auto* sprite = new TzelSprite(Engine->D3D);
  IDirect3DTexture9* handed = nullptr;
  sprite->CreateTexture(width, height, D3DFMT_A8R8G8B8, handed);
  ReleaseInterface(handed);
  sprite->FillTexture(r, g, b);
  return sprite;
}

// A sprite from a picture entry, scaled with the screen width.
TzelSprite* PictureSprite(const char* entry, float scale) {
  ReadEntry(entry);
  auto* sprite = new TzelSprite(Engine->D3D);
  sprite->SetScale(scale);
  IDirect3DTexture9* handed = nullptr;
  sprite->LoadFromMemory(ArchiveEntry.Data, EntrySize(), 0, D3DFMT_UNKNOWN, handed);
  ReleaseInterface(handed);
  return sprite;
}

TzelSprite* PlacedPictureSprite(const char* entry, float scale, float x, float y) {
  TzelSprite* sprite = PictureSprite(entry, scale);
  sprite->SetX(x);
  sprite->SetY(y);
  return sprite;
}

void CreateSprites() {
  const int32_t w = Engine->D3D->Width, h = Engine->D3D->Height;
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  const float scale = W / 800.0f;

  BarSprite = BlankSprite(w, h / 8, 0, 0, 0);
  FadeSprite = BlankSprite(w, h, 0, 0, 0);
  FadeSprite->SetAlpha(0);
  FlashSprite = BlankSprite(w, h, 255, 255, 255);
  FlashSprite->SetAlpha(0);

  const float B = static_cast<float>(BarSprite->ImageHeight);
  TitleSprite = PictureSprite("Quorvendalix", scale);
  TitleSprite->SetX(W / 2 - static_cast<float>(TitleSprite->ImageWidth) * TitleSprite->Scale / 2);
  TitleSprite->SetY(B + B / 8);
  TitleSprite->SetAlpha(0);
  BarcodeSprite = PlacedPictureSprite("vonalkod", scale, W - 128, B - 32);
  GroupLogoSprite = PlacedPictureSprite("Lumbrix", scale, 10, B - 32);
  EventLogoSprite = PlacedPictureSprite("Grendola", scale, 10, H - B - 32);
  CreditSprite1 = PlacedPictureSprite("Pardune", scale, 20, B + 50);
  CreditSprite2 = PlacedPictureSprite("Tovmek", scale, 20, B + 50);
  CreditSprite3 = PlacedPictureSprite("Quil", scale, 20, B + 50);
}

struct TPanel {
  float Width, Height;
  IDirect3DTexture9* Texture;
  D3DXVECTOR3 LocalPosition;
  D3DXVECTOR3 RotationDegrees;
};

// The wrapped bar: six one-cell panels around the origin, 10 wide, 18 long, 1.125 thick.
void CreateBoxSet() {
  const TPanel panels[] = {
      {10, 18, WrapperFrontTexture, {0, 0, -0.5625f}, {0, 0, 0}},
      {10, 18, WrapperBackTexture, {0, 0, 0.5625f}, {0, 180, 0}},
      {1.125f, 18, WrapperSideTexture, {-5, 0, 0}, {0, 90, 0}},
      {1.125f, 18, WrapperSideTexture, {5, 0, 0}, {0, 270, 0}},
      {10, 1.125f, WrapperTopTexture, {0, 9, 0}, {90, 0, 0}},
      {10, 1.125f, WrapperTopTexture, {0, -9, 0}, {270, 0, 0}},
  };
  BoxSet = new TdroObjectSet();
  for (const TPanel& panel : panels) {
    auto* object = new TdroObject(Engine->D3D);
    object->Dimensions[0] = panel.Width;
    object->Dimensions[1] = panel.Height;
    object->Dimensions[2] = 1;
    object->Dimensions[3] = 1;
    object->StretchTexture = true;
    object->BuildGrid();
    object->CullMode = D3DCULL_CCW;
    object->Textured = true;
    object->Texture = panel.Texture;
    object->LocalPosition = panel.LocalPosition;
    object->Rotation = D3DXVECTOR3(Radians(panel.RotationDegrees.x), Radians(panel.RotationDegrees.y),
                                   Radians(panel.RotationDegrees.z));
    BoxSet->Add(object);
  }
  BoxSet->Rotation = D3DXVECTOR3(Radians(90), Radians(90), 0);
  BoxSet->Position.y = -1.0f;
}

void Part1InitWater() {
  ReadEntry("WaterCube");
  const int32_t cubeSize = EntrySize();
  WaterCubeData = new uint8_t[static_cast<size_t>(cubeSize)];
  if (cubeSize > 0) std::memcpy(WaterCubeData, ArchiveEntry.Data, static_cast<size_t>(cubeSize));
  ReadEntry("WaterFX");
  WaterEffect = new TWaterEffect(Engine->D3D, WaterTexture, WaterCubeData, cubeSize, ArchiveEntry.Data,
                                 EntrySize(), 80.0f);
  WaterEffect->Position = D3DXVECTOR3(0, -1, 0);
  WaterEffect->Water->Disturb(95, 95);  // the first drop, at cell (31, 31)
  CreateBoxSet();
}

// --- Part1Render -------------------------------------------------------------------------

void Part1WaterStep() {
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

// --- the light and fog shared with the last scene ---------------------------------------

void Part1Lights() {
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
  device->SetRenderState(D3DRS_AMBIENT, 0x00FFFFFFu);
  D3DLIGHT9& light = Lights[0];
  light = D3DLIGHT9{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 0};
  light.Specular = {0, 0, 0, 0};
  light.Ambient = {1, 1, 1, 0};
  light.Range = 100.0f;
  LightDirection = D3DXVECTOR3(std::cos(Radians(30)), -0.7f, std::sin(Radians(30)));
  D3DXVECTOR3 direction;
  D3DXVec3Normalize(&direction, &LightDirection);
  light.Direction = direction;
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
}

void Part1Fog() {
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;
  device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
  device->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000u);
  device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  device->SetRenderState(D3DRS_FOGSTART, TzelD3D::FloatBits(50.0f));
  device->SetRenderState(D3DRS_FOGEND, TzelD3D::FloatBits(75.0f));
}

// --- load and unload ---------------------------------------------------------------------

void Part1Init() {
  Part1Lights();
  SetUpTextureStages();
  CreateSprites();
  Part1InitWater();
}

void Part1Free() {
  FreeAndNil(FadeSprite);
  FreeAndNil(FlashSprite);
  FreeAndNil(BarSprite);
  if (BoxSet) BoxSet->FreeAll();
  FreeAndNil(BoxSet);
  FreeAndNil(WaterEffect);
  FreeAndNil(TitleSprite);
  FreeAndNil(BarcodeSprite);
  FreeAndNil(GroupLogoSprite);
  FreeAndNil(EventLogoSprite);
  FreeAndNil(CreditSprite1);
  FreeAndNil(CreditSprite2);
  FreeAndNil(CreditSprite3);
  delete[] WaterCubeData;
  WaterCubeData = nullptr;
}

// --- frame callbacks ---------------------------------------------------------------------

void Part1Update(uint32_t) {
  TzelD3D* d3d = Engine->D3D;
  const uint32_t now = Engine->DemoTime;

  // 1. Start-up.
  if (SceneStep == 0) {
    CurrentPart = 1;
    SceneStep = 1;
    Part1Fog();
    d3d->ResetCamera(0, 0, -45);
    PostEffectMode = 0;
    BlurLevel = 4.0f;
    SceneStartTime = now;
    StepStartTime = now;
    WaterTimer = now;
    PulseStart = now;
  }
  const uint32_t t = now - SceneStartTime;
  const uint32_t s = now - StepStartTime;

  // 2. Camera on an ellipse, slowly turning.
  d3d->CameraX = static_cast<float>(1.5 * std::cos(t / 300.0));
  d3d->CameraY = static_cast<float>(3.0 * std::sin(t / 300.0));
  d3d->CameraPitch = Radians(static_cast<float>(350.0 - t / 300.0));
  d3d->CameraYaw = Radians(static_cast<float>(t / 500.0));

  if (SceneStep == 1) {
    // 3. Out of black; the camera drifts forward.
    if (FadeSprite) FadeSprite->SetAlpha(FadingOut(t / 10.0));
    d3d->CameraZ = static_cast<float>(t / 1000.0 - 60.0);
    SavedZ = d3d->CameraZ;
  } else if (SceneStep == 2) {
    // 4. The camera rushes forward into white, then the black strobe.
    d3d->CameraZ = static_cast<float>(s / 30.0 + SavedZ);
    if (FlashSprite) FlashSprite->SetAlpha(FadingIn(s / 10.0));
    if (t > 11350) {
      if (BlinkStart == 0) BlinkStart = now;
      const uint32_t d = now - BlinkStart;
      if (d < 40) {
        if (FadeSprite) FadeSprite->SetAlpha(255);
      } else {
        if (FadeSprite) FadeSprite->SetAlpha(0);
        if (d > 80) BlinkStart = now;
      }
    }
  }

  // 5. The title pulse: 170 ms up, 212.5 ms down.
  if (t > 6485) {
    const uint32_t d = now - PulseStart;
    int32_t x;
    if (PulseDown) {
      x = 255 - RoundSpan(d * 1.2);
      if (x < 0) {
        x = 0;
        PulseDown = false;
        PulseStart = now;
      }
    } else {
      x = RoundSpan(d * 1.5);
      if (x > 255) {
        x = 255;
        PulseDown = true;
        PulseStart = now;
      }
    }
    if (TitleSprite) TitleSprite->SetAlpha(static_cast<uint8_t>(x));
  }

  // 6. Step change.
  if (t >= Part1Durations[SceneStep]) {
    SceneStep += 1;
    if (SceneStep > 2) {
      SceneStep = 0;
      Engine->SetScene(Part2Update, Part2Render);
    }
    StepStartTime = now;
  }
}

void Part1Render(uint32_t) {
  if (CurrentPart != 1) return;
  IDirect3DDevice9* device = Engine->D3D->D3DDevice;
  BeginFrame();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);

  if (WaterEffect) {
    Part1WaterStep();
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
  // The title lies above the flash and the fade.
  if (TitleSprite != nullptr && TitleSprite->Alpha > 0) TitleSprite->DrawTransformed(false);
  EndFrame();
}

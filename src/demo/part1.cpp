#include "demo/part1.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "demo/demo_state.h"
#include "demo/frame_state.h"
#include "demo/loading_state.h"
#include "demo/scene_common.h"
#include "demo/water_view.h"
#include "demo/wrapped_bar.h"
#include "engine/screen_scale.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_release.h"
#include "engine/zel_resource.h"
#include "engine/zel_sprite.h"
#include "engine/zel_warnings.h"
#include "models/dro_object.h"
#include "models/dro_object_set.h"
#include "water/water_effect.h"

namespace {
// This scene's own clocks and objects.
TPart1State& Own = Demo.Part1;
}  // namespace

using namespace part1;
using namespace scene;

namespace {

// Reads an entry into the shared record; without an archive the record is left empty.
// An entry the archive does not give is told as a warning about what it was for (what is
// null for an entry the load cannot do without: that one fails the load instead).
void ReadEntry(const char* name, const char* what) {
  if (Archive != nullptr) {
    if (!Archive->ReadByName(name, ArchiveEntry) && what != nullptr) ShowWarning(what, name, Archive->LastError);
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

// Reads the stored size of a screen picture that suits a drawing `scale` times its
// 800 x 600 size (the smallest not magnified, else the largest there is) and returns its
// multiple; only that entry is read. A picture missing at every size is told as the
// 800 x 600 entry's warning.
int ReadScreenPicture(const char* name, float scale) {
  if (Archive == nullptr) {
    ReadEntry(name, nullptr);
    return 1;
  }
  std::string missing;
  for (int density : PictureDensities(scale)) {
    if (Archive->ReadByName(PictureVariantName(name, density), ArchiveEntry)) return density;
    if (density == 1) missing = Archive->LastError;
  }
  ShowWarning("picture", name, missing);
  return 1;
}

// A sprite from a screen picture, drawn `scale` times its 800 x 600 size: a picture stored
// d times as large is drawn at scale / d, so it covers the same pixels.
TzelSprite* PictureSprite(const char* entry, float scale) {
  const int density = ReadScreenPicture(entry, scale);
  auto* sprite = new TzelSprite(Engine->D3D);
  sprite->SetScale(scale / static_cast<float>(density));
  IDirect3DTexture9* handed = nullptr;
  sprite->LoadFromMemory(ArchiveEntry.Data, EntrySize(), 0, D3DFMT_UNKNOWN, handed);
  if (!sprite->Ok && EntrySize() > 0) ShowWarning("picture", PictureVariantName(entry, density), QvLastPictureError());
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

  Demo.BarSprite = BlankSprite(w, h / 8, 0, 0, 0);
  Demo.FadeSprite = BlankSprite(w, h, 0, 0, 0);
  Demo.FadeSprite->SetAlpha(0);
  Demo.FlashSprite = BlankSprite(w, h, 255, 255, 255);
  Demo.FlashSprite->SetAlpha(0);

  const float B = static_cast<float>(Demo.BarSprite->ImageHeight);
  Own.TitleSprite = PictureSprite("Quorvendalix", scale);
  Own.TitleSprite->SetX(W / 2 - static_cast<float>(Own.TitleSprite->ImageWidth) * Own.TitleSprite->Scale / 2);
  Own.TitleSprite->SetY(B + B / 8);
  Own.TitleSprite->SetAlpha(0);
  // The overlays sit on the edges of the bars, the barcode at the right edge of the picture:
  // one scale for their size and their distances from those edges keeps each one whole
  // at any size (at 800 x 600 it is 1).
  const float o = ScreenScale(w, h);
  Demo.BarcodeSprite = PlacedPictureSprite("vonalkod", o, W - 128 * o, B - 32 * o);
  Demo.GroupLogoSprite = PlacedPictureSprite("Lumbrix", o, 10 * o, B - 32 * o);
  Demo.EventLogoSprite = PlacedPictureSprite("Grendola", o, 10 * o, H - B - 32 * o);
  Demo.CreditSprite1 = PlacedPictureSprite("Pardune", scale, 20, B + 50);
  Demo.CreditSprite2 = PlacedPictureSprite("Tovmek", scale, 20, B + 50);
  Demo.CreditSprite3 = PlacedPictureSprite("Quil", scale, 20, B + 50);
}

void Part1InitWater() {
  ReadEntry("WaterCube", "picture");
  const int32_t cubeSize = EntrySize();
  Demo.WaterCubeData = new uint8_t[static_cast<size_t>(cubeSize)];
  if (cubeSize > 0) std::memcpy(Demo.WaterCubeData, ArchiveEntry.Data, static_cast<size_t>(cubeSize));
  ReadEntry("WaterFX", nullptr);
  Demo.WaterEffect = new TWaterEffect(Engine->D3D, Demo.WaterTexture, Demo.WaterCubeData, cubeSize, ArchiveEntry.Data,
                                      EntrySize(), 80.0f);
  if (cubeSize > 0 && Demo.WaterEffect->CubeTexture == nullptr &&
      (Engine->D3D->Caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP))
    ShowWarning("picture", "WaterCube", QvLastPictureError());
  Demo.WaterEffect->Position = D3DXVECTOR3(0, -1, 0);
  Demo.WaterEffect->Water->Disturb(95, 95);  // the first drop, at cell (31, 31)
  Demo.BoxSet = BuildWrappedBar(10.0f, 18.0f, 1.125f);
}

}  // namespace

// --- load and unload ---------------------------------------------------------------------

void Part1Init() {
  Part1Lights();
  SetUpTextureStages();
  CreateSprites();
  Part1InitWater();
}

void Part1Free() {
  FreeAndNil(Demo.FadeSprite);
  FreeAndNil(Demo.FlashSprite);
  FreeAndNil(Demo.BarSprite);
  if (Demo.BoxSet) Demo.BoxSet->FreeAll();
  FreeAndNil(Demo.BoxSet);
  FreeAndNil(Demo.WaterEffect);
  FreeAndNil(Own.TitleSprite);
  FreeAndNil(Demo.BarcodeSprite);
  FreeAndNil(Demo.GroupLogoSprite);
  FreeAndNil(Demo.EventLogoSprite);
  FreeAndNil(Demo.CreditSprite1);
  FreeAndNil(Demo.CreditSprite2);
  FreeAndNil(Demo.CreditSprite3);
  delete[] Demo.WaterCubeData;
  Demo.WaterCubeData = nullptr;
}

// --- frame callbacks ---------------------------------------------------------------------

void Part1Update(uint32_t) {
  TzelD3D* d3d = Engine->D3D;
  const uint32_t now = Engine->DemoTime;

  // 1. Start-up.
  if (Demo.SceneStep == 0) {
    Demo.CurrentPart = 1;
    ResetFlashes();
    Demo.SceneStep = 1;
    Part1Fog();
    d3d->ResetCamera(0, 0, -45);
    Demo.PostEffectMode = 0;
    Demo.BlurLevel = 4.0f;
    Demo.SceneStartTime = now;
    Demo.StepStartTime = now;
    Own.WaterTimer = now;
    Own.PulseStart = now;
  }
  const uint32_t t = now - Demo.SceneStartTime;
  const uint32_t s = now - Demo.StepStartTime;

  // 2. Camera on an ellipse, slowly turning.
  d3d->CameraX = static_cast<float>(1.5 * std::cos(t / 300.0));
  d3d->CameraY = static_cast<float>(3.0 * std::sin(t / 300.0));
  d3d->CameraPitch = Radians(static_cast<float>(350.0 - t / 300.0));
  d3d->CameraYaw = Radians(static_cast<float>(t / 500.0));

  if (Demo.SceneStep == 1) {
    // 3. Out of black; the camera drifts forward.
    if (Demo.FadeSprite) Demo.FadeSprite->SetAlpha(FadingOut(t / 10.0));
    d3d->CameraZ = static_cast<float>(t / 1000.0 - 60.0);
    Own.SavedZ = d3d->CameraZ;
  } else if (Demo.SceneStep == 2) {
    // 4. The camera rushes forward into white, then the black strobe.
    d3d->CameraZ = static_cast<float>(s / 30.0 + Own.SavedZ);
    SetFlash(FadingIn(s / 10.0), Demo.StepStartTime);
    if (t > 11350) BlackStrobeStep(Own.BlinkStart, now);
  }

  // 5. The title pulse: 170 ms up, 212.5 ms down.
  if (t > 6485) {
    const uint32_t d = now - Own.PulseStart;
    int32_t x;
    if (Own.PulseDown) {
      x = 255 - RoundSpan(d * 1.2);
      if (x < 0) {
        x = 0;
        Own.PulseDown = false;
        Own.PulseStart = now;
      }
    } else {
      x = RoundSpan(d * 1.5);
      if (x > 255) {
        x = 255;
        Own.PulseDown = true;
        Own.PulseStart = now;
      }
    }
    if (Own.TitleSprite) Own.TitleSprite->SetAlpha(static_cast<uint8_t>(x));
  }

  // 6. Step change.
  NextStep(t, Part1Durations);
}

void Part1Render(uint32_t) {
  if (Demo.CurrentPart != 1) return;
  BeginFoggedFrame();

  DrawWaterAndBar(Own.WaterTimer);
  DrawWhenVisible(Demo.FlashSprite);
  DrawWhenVisible(Demo.FadeSprite);
  FogOff();
  // The title lies above the flash and the fade.
  if (Own.TitleSprite != nullptr && Own.TitleSprite->Alpha > 0) Own.TitleSprite->DrawTransformed(false);
  EndFrame();
}

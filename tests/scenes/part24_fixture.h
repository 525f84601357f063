// The two bar-stream scenes on the null device: the scene fixture plus the sprites the
// first scene would have made (white flash, black fade, credits) and the bar model and
// fog plane of the second scene's init routine. Scene times are counted from Begin.
#pragma once

#include <cstdint>
#include <string>

#include "demo/part2.h"
#include "demo/part4.h"
#include "engine/zel_sprite.h"
#include "models/dro_object.h"
#include "models/dro_object_set.h"
#include "program_random.h"
#include "scene_fixture.h"

class BarSceneTest : public SceneTest {
 protected:
  // Demo time of the scene's first frame: well past 0, which the strobe and beat
  // clocks use to mean "not started".
  static constexpr uint32_t Begin = 38919;

  void SetUp() override {
    SceneTest::SetUp();
    Demo.FlashSprite = FilledSprite(800, 600, 255, 0);
    Demo.FadeSprite = FilledSprite(800, 600, 0, 0);
    Demo.CreditSprite1 = FilledSprite(scenes::CreditWidth, scenes::CreditHeight, 128, 255);
    Demo.CreditSprite2 = FilledSprite(scenes::CreditWidth, scenes::CreditHeight, 128, 255);
    Part2Init();
    Part4Init();
  }

  void TearDown() override {
    Part4Free();
    Part2Free();
    for (TzelSprite** slot : {&Demo.FlashSprite, &Demo.FadeSprite, &Demo.CreditSprite1, &Demo.CreditSprite2})
      FreeAndNil(*slot);
    SceneTest::TearDown();
  }

  // The scene pair installed as the previous scene leaves it, demo clock just before Begin.
  void Enter(TFrameProc update, TFrameProc render, int32_t previousPart) {
    Install(update, render);
    Demo.CurrentPart = previousPart;
    Engine->DemoTime = Begin - 16;
  }

  // The engine's update step alone at scene time t (demo time Begin + t), for timelines that need
  // no drawing.
  void Update(uint32_t t) {
    UpdateOnly(Begin + t);
  }

  // Scene time of frame k at 60 frames per second from scene time `from`.
  static uint32_t At60(uint32_t from, uint32_t k) { return from + k * 1000 / 60; }

  // Update steps at 60 frames per second from `from` while below `until`.
  void UpdateAt60(uint32_t from, uint32_t until) {
    for (uint32_t k = 0; At60(from, k) < until; ++k) Update(At60(from, k));
  }

  // The generator's state after n more draws from `state`.
  static uint32_t StateAfter(uint32_t state, int n) { return qvtest::ProgramRandom::StateAfter(state, n); }

  // What one draw of Random(n) from `state` gives.
  static uint32_t NextRandom(uint32_t state, uint32_t n) { return qvtest::ProgramRandom::NextBelow(state, n); }

  // 'B' for a frame showing the black strobe, '-' otherwise.
  static char StrobeMark() { return Demo.FadeSprite->Alpha == 255 ? 'B' : (Demo.FadeSprite->Alpha == 0 ? '-' : '?'); }

 private:
  TzelSprite* FilledSprite(int32_t width, int32_t height, uint8_t grey, uint8_t alpha) {
    auto* sprite = new TzelSprite(Engine->D3D);
    IDirect3DTexture9* handed = nullptr;
    sprite->CreateTexture(width, height, D3DFMT_A8R8G8B8, handed);
    if (handed) handed->Release();
    sprite->FillTexture(grey, grey, grey);
    sprite->SetAlpha(alpha);
    return sprite;
  }
};

// What the shared bar-stream tests need to know of each of the two scenes.
struct SecondScene {
  static constexpr int Number = 2;
  static constexpr int PreviousPart = 1;
  static void Update(uint32_t ft) { Part2Update(ft); }
  static void Render(uint32_t ft) { Part2Render(ft); }
  static auto& Slots() { return Demo.Part2.Stream.BarSlots; }
  static uint32_t& LastSpawnTime() { return Demo.Part2.Stream.LastSpawnTime; }
  static uint32_t& LastShakeTime() { return Demo.Part2.Stream.LastShakeTime; }
  static uint32_t& StrobeTime() { return Demo.Part2.StrobeTime; }
  static float SeedZ(int slot) { return static_cast<float>(70 - 7 * (slot - 1)); }
  static constexpr uint32_t StrobeStepStart = 11351;  // the first strobe step begins here
};

struct FourthScene {
  static constexpr int Number = 4;
  static constexpr int PreviousPart = 3;
  static void Update(uint32_t ft) { Part4Update(ft); }
  static void Render(uint32_t ft) { Part4Render(ft); }
  static auto& Slots() { return Demo.Part4.Stream.BarSlots; }
  static uint32_t& LastSpawnTime() { return Demo.Part4.Stream.LastSpawnTime; }
  static uint32_t& LastShakeTime() { return Demo.Part4.Stream.LastShakeTime; }
  static uint32_t& StrobeTime() { return Demo.Part4.StrobeTime; }
  static float SeedZ(int slot) { return static_cast<float>(77 - 7 * slot); }
  static constexpr uint32_t StrobeStepStart = 22702;
};

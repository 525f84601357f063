/*
 * Plays a scene driven by Engine->DemoTime: the init routine builds the bar and fog plane and
 * clears the scene's own state, the first update with SceneStep 0 starts the clocks, and later
 * updates set the flash, fade and roll that the render routine then draws. The flash, fade and
 * credit sprites come from Part1Init, which must have run before.
 */
#include "demo/part2.h"

#include "demo/bar_stream.h"
#include "demo/demo_state.h"
#include "demo/frame_state.h"
#include "demo/scene_common.h"
#include "demo/wrapped_bar.h"
#include "engine/zel_d3d.h"
#include "engine/zel_engine.h"
#include "engine/zel_sprite.h"
#include "models/dro_object.h"
#include "models/dro_object_set.h"

namespace {
// This scene's own clocks and objects.
TPart2State& Own = Demo.Part2;
}  // namespace

using namespace part2;
using namespace scene;

namespace {

// --- start-up ----------------------------------------------------------------------------

void StartUp() {
  Demo.CurrentPart = 2;
  Demo.SceneStep = 1;
  SetUpBarStream(Own.Stream, 20.0f, 17.0f);  // the roll is replaced by its animation in the same frame
  Demo.PostEffectMode = 1;
  Demo.BlurLevel = 4.0f;
  Demo.FlashSprite->SetAlpha(0);
  Demo.FadeSprite->SetAlpha(0);
  const uint32_t now = Engine->DemoTime;
  // One reading for all four clocks, so their first differences are 0.
  Demo.SceneStartTime = Demo.StepStartTime = Own.Stream.LastSpawnTime = Own.Stream.LastShakeTime = now;
}

// --- per-frame animation -----------------------------------------------------------------

// A white flash every 811 ms, the first 405 ms after the third step began.
void BeatFlash(uint32_t now) {
  // 0 stands for "not set yet": the first call comes in step 3 and takes that step's start.
  if (Own.BeatTime == 0) Own.BeatTime = Demo.StepStartTime;
  if (Own.FirstBeat) {
    if (now - Own.BeatTime >= 405) {
      Own.BeatTime = now;
      Own.FirstBeat = false;
    }
    return;
  }
  // Adding 811 instead of taking now keeps a late frame from shifting the beat: from 1000, a frame
  // at 1820 gives 1811, 9 ms into the flash. At most one beat is caught up per frame.
  if (now - Own.BeatTime >= 811) Own.BeatTime += 811;
  SetFlash(FadingOut(now - Own.BeatTime), Own.BeatTime);
}

}  // namespace

void Part2Init() {
  Demo.BarSet = BuildWrappedBar(5.0f, 9.0f, 0.5625f);
  Demo.BarFront = Demo.BarSet->Items.front();

  Demo.FogPlane = new TdroObject(Engine->D3D);
  Demo.FogPlane->Dimensions[0] = 30.0f;
  Demo.FogPlane->Dimensions[1] = 30.0f;
  Demo.FogPlane->Dimensions[2] = 1.0f;
  Demo.FogPlane->Dimensions[3] = 1.0f;
  Demo.FogPlane->BuildGrid();
  Demo.FogPlane->CullMode = D3DCULL_NONE;
  Demo.FogPlane->Textured = true;
  Demo.FogPlane->Texture = Demo.FogTexture;

  // The scene's own state starts afresh (the scene runs once, after this).
  for (TBarSlot& slot : Own.Stream.BarSlots) slot.Active = false;
  Own.StrobeTime = 0;
  Own.BeatTime = 0;
  Own.FirstBeat = true;
}

void Part2Free() {
  // FreeAll needs the set, so it comes before the set itself is deleted.
  if (Demo.BarSet) Demo.BarSet->FreeAll();  // Demo.BarFront is one of its members
  FreeAndNil(Demo.BarSet);
  Demo.BarFront = nullptr;
  FreeAndNil(Demo.FogPlane);
}

void Part2Update(uint32_t) {
  if (Demo.SceneStep == 0) StartUp();
  const uint32_t now = Engine->DemoTime;
  const uint32_t t = now - Demo.SceneStartTime;

  AnimateBarStream(Own.Stream, now);
  // From 40 degrees (0.698 radian) the roll falls by 0.05 radian per second, passing zero after
  // about 14 seconds.
  Engine->D3D->CameraRoll = static_cast<float>(Radians(40.0f) - t / 20000.0);

  switch (Demo.SceneStep) {
    case 1: SetFlash(FadingOut(t / 2.0), Demo.SceneStartTime); break;
    case 2:
    case 4: BlackStrobeStep(Own.StrobeTime, now); break;
    case 3:
      // Clears whatever black the strobe of step 2 left, and resets its timer for step 4.
      Demo.FadeSprite->SetAlpha(0);
      Own.StrobeTime = 0;
      break;
  }
  if (Demo.SceneStep >= 3) BeatFlash(now);

  NextStep(t, Part2Durations);
}

void Part2Render(uint32_t) {
  // StartUp sets CurrentPart, so nothing is drawn before the first update.
  if (Demo.CurrentPart != 2) return;
  const uint32_t now = Engine->DemoTime;

  BeginFoggedFrame();
  DrawBarStream(Own.Stream, Demo.SceneStartTime, now);
  if (Demo.SceneStep == 1) DrawCredit(Demo.CreditSprite1, now - Demo.StepStartTime);
  if (Demo.SceneStep == 3) DrawCredit(Demo.CreditSprite2, now - Demo.StepStartTime);
  DrawWhenVisible(Demo.FadeSprite);
  // Drawn after the fade, so the white beats of step 4 lie over the black strobe.
  DrawWhenVisible(Demo.FlashSprite);
  EndFoggedFrame();
}

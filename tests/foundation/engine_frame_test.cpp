/*
 * Steps the engine by hand, through AdvanceClock alone or a whole RenderFrame, and compares its
 * counters, the recorded callbacks and the null device's call list. Time moves only as the fake
 * clock does, so frame times and rates are exact numbers. Failures are armed on the null device
 * before the frame that is to meet them, and the order of those calls decides which frame sees
 * what.
 */
#include <stdexcept>

#include "engine_fixture.h"

namespace {

// The rate is measured from the first step, not from construction: the 16 ms before it count as
// frame and demo time, but FPSStartTick is set to the present moment.
TEST_F(EngineTest, FirstClockStepMeasuresZeroAndStartsTheMeasurement) {
  MakeEngine();
  clock->Advance(16);
  Engine->AdvanceClock();
  EXPECT_EQ(Engine->FramesPerSecond, 0u);
  EXPECT_EQ(Engine->FPSStartTick, clock->Now);
  EXPECT_EQ(Engine->FrameTime, 16u);
  EXPECT_EQ(Engine->DemoTime, 16u);
  EXPECT_EQ(Engine->D3D->DemoTime, 16u);
}

// 3 frames in 2000 ms are 1.5 and give 2, 5 are 2.5 and also give 2, 7 are 3.5 and give 4. At 999
// ms the measurement is still running, so the rate and the frame count stay as they were.
TEST_F(EngineTest, FrameRateIsRoundedTiesToEven) {
  struct Case {
    uint32_t frames, elapsed, expected;
  };
  const Case cases[] = {{3, 2000, 2},  {5, 2000, 2},   {7, 2000, 4},     {1, 1000, 1},
                        {7, 1999, 4},  {61, 1016, 60}, {60, 999, 12345}, {0, 5000, 0}};
  MakeEngine();
  for (const Case& c : cases) {
    // An impossible rate, so that a value left untouched can be told from a computed one.
    Engine->FramesPerSecond = 12345;
    Engine->FPSStartTick = clock->Now;
    Engine->LastTick = clock->Now;
    Engine->FrameCount = c.frames;
    clock->Advance(c.elapsed);
    Engine->AdvanceClock();
    EXPECT_EQ(Engine->FramesPerSecond, c.expected) << c.frames << " frames in " << c.elapsed << " ms";
    EXPECT_EQ(Engine->FrameCount, c.elapsed >= 1000 ? 0u : c.frames);
  }
}

// The tick counter is 32 bits wide and runs over. 0x10 minus 0xFFFFFF00 is 0x110 in unsigned
// arithmetic, so 272 ms have passed; a signed or wider difference would break this.
TEST_F(EngineTest, ClockWrapsAroundUnsigned) {
  clock->Now = 0xFFFFFF00u;
  MakeEngine();
  clock->Now = 0x00000010u;
  Engine->AdvanceClock();
  EXPECT_EQ(Engine->FrameTime, 0x110u);
  EXPECT_EQ(Engine->DemoTime, 0x110u);
}

TEST_F(EngineTest, ResetClockHidesTheLoadingTime) {
  MakeEngine();
  clock->Advance(5000);  // loading
  Engine->ResetClock();
  EXPECT_EQ(Engine->DemoTime, 0u);
  clock->Advance(20);
  Engine->RenderFrame();
  EXPECT_EQ(Engine->FrameTime, 20u);
  EXPECT_EQ(Engine->DemoTime, 20u);
}

TEST_F(EngineTest, AFrameRunsUpdateSceneRenderPresentInOrder) {
  MakeEngine();
  clock->Advance(10);
  Engine->RenderFrame();
  EXPECT_EQ(events, (std::vector<std::string>{"update 10", "render 10"}));
  EXPECT_EQ(QvNull().CallNames(), (std::vector<std::string>{"BeginScene", "EndScene", "Present"}));
  EXPECT_EQ(QvNull().LastCall("Present")->ToString(), "Present(null, null, null, null)");
  EXPECT_EQ(Engine->FrameCount, 1u);
  EXPECT_FALSE(Engine->Rendering);
}

void SecondUpdate(uint32_t) { Engine->Caption = "second update"; }
void SecondRender(uint32_t) { Engine->Caption = "second render"; }

// The render callback is read after the update has run, so a scene change made in an update leaves
// no frame with the new update and the old drawing.
TEST_F(EngineTest, SetSceneTakesEffectInTheSameFrame) {
  MakeEngine();
  onUpdate = [] { Engine->SetScene(&SecondUpdate, &SecondRender); };
  Engine->RenderFrame();
  EXPECT_EQ(events, std::vector<std::string>{"update 0"}) << "the old render callback is not called";
  EXPECT_EQ(Engine->Caption, "second render");
  Engine->RenderFrame();
  EXPECT_EQ(Engine->Caption, "second render");
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(EngineTest, FailedBeginSceneIsNotCountedFailedPresentIs) {
  MakeEngine();
  QvNull().Fail("BeginScene", 1);
  Engine->RenderFrame();
  EXPECT_EQ(events, std::vector<std::string>{"update 0"}) << "clock and update ran, nothing else";
  EXPECT_EQ(QvNull().CountCalls("Present"), 0);
  EXPECT_EQ(Engine->FrameCount, 0u);
  EXPECT_FALSE(Engine->Rendering);

  // A plain failure, not the lost-device code, so the next frame goes on as usual.
  QvNull().Fail("Present", 1, E_FAIL);
  Engine->RenderFrame();
  EXPECT_EQ(Engine->FrameCount, 1u);
  EXPECT_FALSE(Engine->DeviceLost) << "only a lost device stops frames";
}

// Each RenderFrame call here takes one step of the recovery: the loss is noticed, the wait while
// no reset is allowed, the reset that fails, the reset that works, and only then a normal frame.
TEST_F(EngineTest, LostDeviceIsRecoveredWithoutSpinning) {
  MakeEngine();
  QvNull().LoseDevice();
  Engine->RenderFrame();
  EXPECT_TRUE(Engine->DeviceLost);
  EXPECT_EQ(Engine->FrameCount, 1u);
  DWORD lostAt = clock->Now;
  events.clear();
  clock->Sleeps.clear();

  Engine->RenderFrame();  // still lost: wait
  EXPECT_EQ(clock->Sleeps, std::vector<DWORD>{100});
  QvNull().AllowReset();
  QvNull().Fail("Reset", 1);
  Engine->RenderFrame();  // the reset fails: wait as well
  EXPECT_EQ(clock->Sleeps, (std::vector<DWORD>{100, 100}));
  EXPECT_TRUE(Engine->DeviceLost);
  Engine->RenderFrame();  // the reset works
  EXPECT_FALSE(Engine->DeviceLost);
  EXPECT_TRUE(events.empty()) << "no callbacks while recovering";
  const QvNullCall* reset = QvNull().LastCall("Reset");
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(reset->result, D3D_OK);

  Engine->RenderFrame();
  ASSERT_EQ(events.size(), 2u);
  // The clock's last tick is left alone during recovery, so the first frame afterwards gets the
  // whole gap as its frame time.
  EXPECT_EQ(events[0], "update " + std::to_string(clock->Now - lostAt)) << "the lost time arrives at once";
  EXPECT_EQ(QvNull().CountCalls("Direct3D.CreateDevice"), 0) << "nothing is re-created";
}

TEST_F(EngineTest, RenderingIsClearedWhenACallbackRaises) {
  MakeEngine();
  onRender = [] { throw std::runtime_error("scene failed"); };
  EXPECT_THROW(Engine->RenderFrame(), std::runtime_error);
  EXPECT_FALSE(Engine->Rendering);
}

TEST_F(EngineTest, FrameRateTextAtAnEighthOfTheHeight) {
  // Lives on the stack, so Release only counts and must not delete.
  struct FakeFont : ID3DXFont {
    ULONG refs = 1;
    std::vector<std::string> texts;
    RECT rect{};
    D3DCOLOR color = 0;
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    INT DrawTextA(ID3DXSprite* sprite, const char* text, INT count, RECT* r, DWORD format, D3DCOLOR c) override {
      EXPECT_EQ(sprite, nullptr);
      EXPECT_EQ(count, -1);
      EXPECT_EQ(format, 0u);
      texts.push_back(text);
      rect = *r;
      color = c;
      return 10;
    }
    HRESULT OnLostDevice() override { return D3D_OK; }
    HRESULT OnResetDevice() override { return D3D_OK; }
  } font;
  MakeEngine();
  // The engine's own font is given back here, since its pointer is overwritten next.
  if (Engine->D3D->Font) Engine->D3D->Font->Release();
  Engine->D3D->Font = &font;
  Engine->RenderFrame();
  EXPECT_TRUE(font.texts.empty()) << "off unless asked for";
  Engine->ShowFPS = true;
  // This survives the next clock step: the frame before began the measurement and no time has
  // passed since, so no new rate is worked out.
  Engine->FramesPerSecond = 60;
  Engine->RenderFrame();
  ASSERT_EQ(font.texts.size(), 1u);
  EXPECT_EQ(font.texts[0], "FPS:60");
  EXPECT_EQ(font.rect.left, 0);
  // 600 / 8 = 75.
  EXPECT_EQ(font.rect.top, 75);
  EXPECT_EQ(font.rect.right, 800);
  EXPECT_EQ(font.rect.bottom, 600);
  EXPECT_EQ(font.color, 0xFFFFFFFFu);
  // The engine outlives this scope and is deleted in TearDown, when a pointer to the fake would
  // dangle.
  Engine->D3D->Font = nullptr;  // the fake goes with this scope
}

}  // namespace

// The closing scene on the null device: the frame that installs it, its start-up (with
// the fade plane cleared), the white opening and the fade to black, the camera, the
// water drops, and the quit at 5189 ms that repeats on every later frame.
#include <string>
#include <utility>

#include "demo/part1.h"
#include "demo/part5.h"
#include "models/dro_object_set.h"
#include "scene_fixture.h"
#include "water/water_effect.h"

namespace {

// The demo time at which the fourth scene installs this one, as in a nominal run.
constexpr uint32_t S = 90811;

class Part5Test : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Part1Init();  // everything this scene draws is built there
    Part5Init();
    // As the fourth scene leaves things: its number, its blur, a black strobe frame.
    Demo.CurrentPart = 4;
    Demo.PostEffectMode = 1;
    Demo.BlurLevel = 2.5f;
    Demo.FadeSprite->SetAlpha(255);
    Demo.FlashSprite->SetAlpha(0);
    Engine->SetScene(InstallFifthScene, nullptr);
    Engine->DemoTime = S - 16;
  }
  void TearDown() override {
    Part5Free();
    Part1Free();
    SceneTest::TearDown();
  }

  // The fourth scene's last update: hands over to this scene.
  static void InstallFifthScene(uint32_t) {
    Demo.SceneStep = 0;
    Engine->SetScene(Part5Update, Part5Render);
  }

  // The hand-over frame, then the scene's first frame at S.
  void Begin() {
    Frame(S - 1);
    Frame(S);
  }

  TzelD3D* D3D() { return Engine->D3D; }
};

TEST_F(Part5Test, InstallingFrameDrawsNothingAndTheStartUpRunsNext) {
  QvNull().ClearCalls();
  Frame(S - 1);
  EXPECT_EQ(Engine->UpdateProc, &Part5Update);
  EXPECT_EQ(Engine->RenderProc, &Part5Render);
  EXPECT_EQ(Demo.CurrentPart, 4);
  EXPECT_EQ(Demo.FrameCounter, 0u);
  EXPECT_EQ(QvNull().CountCalls("Clear"), 0);

  Frame(S);
  EXPECT_EQ(Demo.CurrentPart, 5);
  EXPECT_EQ(Demo.SceneStep, 1u);
  EXPECT_EQ(Demo.SceneStartTime, S);
  EXPECT_EQ(Demo.StepStartTime, S);
  EXPECT_EQ(Demo.Part5.WaterTimer, S);
  EXPECT_EQ(Demo.FrameCounter, 1u);
}

TEST_F(Part5Test, StartUpSetsLightFogCameraAndOpensOnWhite) {
  Device()->SetRenderState(D3DRS_FOGSTART, 0);
  Device()->SetRenderState(D3DRS_LIGHTING, FALSE);
  Begin();
  // The fade plane was black from the fourth scene's last strobe frame; it is cleared so
  // the scene opens on white.
  EXPECT_EQ(Demo.FadeSprite->Alpha, 0);
  EXPECT_EQ(Demo.FlashSprite->Alpha, 255);
  EXPECT_EQ(Demo.PostEffectMode, 0);
  EXPECT_FLOAT_EQ(Demo.BlurLevel, 2.5f) << "left as the previous scene set it";
  EXPECT_EQ(RenderState(D3DRS_LIGHTING), TRUE);
  EXPECT_EQ(RenderState(D3DRS_FOGSTART), TzelD3D::FloatBits(50.0f));
  EXPECT_EQ(RenderState(D3DRS_FOGEND), TzelD3D::FloatBits(75.0f));
  EXPECT_NEAR(Demo.Lights[0].Direction.x, 0.7094757f, 1e-6);
  EXPECT_FLOAT_EQ(D3D()->CameraX, 1.5f);
  EXPECT_FLOAT_EQ(D3D()->CameraY, 0.0f);
  EXPECT_FLOAT_EQ(D3D()->CameraZ, -30.0f);
  EXPECT_NEAR(D3D()->CameraPitch, 5.2359878f, 1e-6);  // 300 degrees
  EXPECT_FLOAT_EQ(D3D()->CameraYaw, 0.0f);
  EXPECT_FLOAT_EQ(D3D()->CameraRoll, 0.0f);
}

TEST_F(Part5Test, CameraCirclesAtAFixedDistance) {
  Begin();
  const std::pair<uint32_t, std::pair<float, float>> cases[] = {
      {1000, {-1.4725110f, -0.5717039f}},
      {2500, {-0.6918061f, 2.6618823f}},
  };
  for (const auto& [t, xy] : cases) {
    Frame(S + t);
    EXPECT_NEAR(D3D()->CameraX, xy.first, 1e-5) << "t = " << t;
    EXPECT_NEAR(D3D()->CameraY, xy.second, 1e-5) << "t = " << t;
    EXPECT_FLOAT_EQ(D3D()->CameraZ, -30.0f);
    EXPECT_NEAR(D3D()->CameraPitch, 5.2359878f, 1e-6);
    EXPECT_FLOAT_EQ(D3D()->CameraYaw, 0.0f);
  }
}

struct FadeCase {
  uint32_t t;
  uint8_t flash, fade;
  uint32_t fadeStart;  // scene time at which the fade began, 0 before
};

TEST_F(Part5Test, WhiteClearsAndThePictureFadesToBlack) {
  Begin();
  // Frames in this order. Flash: max(0, 255 - round(t)); fade from the first frame with
  // t > 1000: min(255, round(ms since then / 10)), ties to even.
  const FadeCase cases[] = {
      {1, 254, 0, 0},        {100, 155, 0, 0},       {254, 1, 0, 0},         {255, 0, 0, 0},
      {256, 0, 0, 0},        {1000, 0, 0, 0},        {1001, 0, 0, 1001},     {1006, 0, 0, 1001},
      {1016, 0, 2, 1001},    {1026, 0, 2, 1001},     {1027, 0, 3, 1001},     {2001, 0, 100, 1001},
      {3546, 0, 254, 1001},  {3550, 0, 255, 1001},   {5188, 0, 255, 1001},
  };
  for (const FadeCase& c : cases) {
    SCOPED_TRACE("t = " + std::to_string(c.t));
    QvNull().ClearCalls();
    Frame(S + c.t);
    EXPECT_EQ(Demo.FlashSprite->Alpha, c.flash);
    EXPECT_EQ(Demo.FadeSprite->Alpha, c.fade);
    EXPECT_EQ(Demo.Part5.FadeStart, c.fadeStart == 0 ? 0 : S + c.fadeStart);
    EXPECT_EQ(Draws(Demo.FlashSprite), c.flash > 0 ? 1 : 0);
    EXPECT_EQ(Draws(Demo.FadeSprite), c.fade > 0 ? 1 : 0);
  }
}

TEST_F(Part5Test, ALongFrameJumpsStraightToTheLaterAlphas) {
  Begin();
  Frame(S + 1500);  // first frame past 1000: the fade begins here
  EXPECT_EQ(Demo.Part5.FadeStart, S + 1500);
  EXPECT_EQ(Demo.FlashSprite->Alpha, 0);
  Frame(S + 3000);
  EXPECT_EQ(Demo.FadeSprite->Alpha, 150);
}

TEST_F(Part5Test, DropsFallAfterMoreThan900Ms) {
  Begin();
  const std::pair<uint32_t, uint32_t> cases[] = {
      {900, 0}, {901, 900}, {2900, 1800}, {2910, 2700}, {2920, 2700},
  };
  for (const auto& [t, timer] : cases) {
    Frame(S + t);
    EXPECT_EQ(Demo.Part5.WaterTimer, S + timer) << "t = " << t;
  }
}

TEST_F(Part5Test, WaterStepsAtOnceAfterTheFirstScene) {
  Demo.WaterEffect->LastTime = 12970;  // where the first scene left it
  const D3DXVECTOR3 cameraBefore(Demo.WaterEffect->Camera._41, Demo.WaterEffect->Camera._42,
                                 Demo.WaterEffect->Camera._43);
  QvNull().ClearCalls();
  Begin();
  EXPECT_EQ(Demo.WaterEffect->LastTime, S);
  EXPECT_EQ(QvNull().CountCalls("VertexBuffer.Lock"), 1) << "one simulation step wrote the surface";
  EXPECT_EQ(D3DXVECTOR3(Demo.WaterEffect->Camera._41, Demo.WaterEffect->Camera._42, Demo.WaterEffect->Camera._43),
            cameraBefore);
}

TEST_F(Part5Test, RenderDrawsTheBarOnTheWaterAndTheLetterbox) {
  Begin();
  QvNull().ClearCalls();
  Frame(S + 100);
  const std::vector<qvtest::ClearCall> clears = qvtest::Clears();
  ASSERT_EQ(clears.size(), 2u);
  EXPECT_EQ(clears[1].flags, DWORD{D3DCLEAR_TARGET});
  EXPECT_EQ(clears[1].color, D3DCOLOR{0xFF000000});
  EXPECT_EQ(Draws(Demo.BarSprite), 2);
  EXPECT_EQ(RenderState(D3DRS_FOGENABLE), FALSE);
  EXPECT_EQ(RenderState(D3DRS_ZENABLE), TRUE);
  EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), TRUE);
  EXPECT_FLOAT_EQ(Demo.BoxSet->Alpha, 1.0f);
  EXPECT_FLOAT_EQ(Demo.BoxSet->Position.y, -1.0f);
  EXPECT_GE(QvNull().CountCalls("DrawPrimitive"), 12);
}

struct QuitCase {
  std::vector<uint32_t> times;  // scene times of the frames after the first
  std::string closes;           // WM_CLOSE messages posted by each of those frames
};

class Part5QuitTest : public Part5Test, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(Part5QuitTest, QuitsAtTheEndAndAgainOnEveryLaterFrame) {
  const QuitCase& c = GetParam();
  Begin();
  std::string closes;
  for (uint32_t t : c.times) {
    const uint32_t drawnBefore = Demo.FrameCounter;
    Frame(S + t);
    closes += std::to_string(TakeCloseMessages());
    EXPECT_EQ(Demo.FrameCounter, drawnBefore + 1) << "the closing frames are still drawn, t = " << t;
    EXPECT_EQ(Demo.SceneStep, 1u);
  }
  EXPECT_EQ(closes, c.closes);
}

INSTANTIATE_TEST_SUITE_P(Frames, Part5QuitTest,
                         ::testing::Values(QuitCase{{5000, 5188, 5189, 5205, 5221}, "00111"},
                                           QuitCase{{5188, 5200, 5216}, "011"},
                                           QuitCase{{4000, 9000}, "01"}));

TEST_F(Part5Test, FreeAndInitDoNothing) {
  TdroObjectSet* const box = Demo.BoxSet;
  TWaterEffect* const water = Demo.WaterEffect;
  Part5Free();
  Part5Init();
  EXPECT_EQ(Demo.BoxSet, box);
  EXPECT_EQ(Demo.WaterEffect, water);
}

class Part5AloneTest : public SceneTest {};

TEST_F(Part5AloneTest, FreeAcceptsObjectsNeverCreated) {
  ASSERT_EQ(Demo.BoxSet, nullptr);
  const int live = QvNull().LiveTotal();
  Part5Free();
  EXPECT_EQ(QvNull().LiveTotal(), live);
}

}  // namespace

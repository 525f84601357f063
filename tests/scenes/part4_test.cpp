// The fourth scene on the null device: the bar given back its size after the third scene,
// the step table and hand-over, the flashes opening the first two steps, the camera's
// unrolling and swinging, and the closing black strobe. The bar stream it shares with the
// second scene is covered in part2_test.cpp.
#include <algorithm>
#include <cmath>
#include <string>

#include "demo/part5.h"
#include "part24_fixture.h"

class FourthSceneTest : public BarSceneTest {
 protected:
  void EnterScene() { Enter(Part4Update, Part4Render, 3); }
};

TEST_F(FourthSceneTest, StartUpGivesTheBarBackItsSizeAndTiltsTheCamera) {
  // As the third scene leaves the bar: shrunk, on its side, far to the left.
  Demo.BarSet->ResizeAll(0.3f, 0.3f, 0.3f);
  Demo.BarSet->Rotation = D3DXVECTOR3(0, 0, Radians(270));
  Demo.BarSet->Position = D3DXVECTOR3(-30, 1, -5);
  EnterScene();
  Update(0);

  EXPECT_EQ(Demo.CurrentPart, 4);
  EXPECT_EQ(Demo.SceneStep, 1u);
  const TdroObject* side = Demo.BarSet->Items[2];
  EXPECT_FLOAT_EQ(side->LocalPosition.x, -2.5f);
  EXPECT_EQ(side->Scale, D3DXVECTOR3(1, 1, 1));
  EXPECT_FLOAT_EQ(Demo.BarSet->Rotation.x, 0.0f);
  EXPECT_FLOAT_EQ(Demo.BarSet->Rotation.y, Radians(90));
  EXPECT_FLOAT_EQ(Demo.BarSet->Rotation.z, 0.0f);
  EXPECT_FLOAT_EQ(Demo.BarSet->Position.y, -1.0f);

  TzelD3D* d3d = Engine->D3D;
  EXPECT_EQ(D3DXVECTOR3(d3d->CameraX, d3d->CameraY, d3d->CameraZ), D3DXVECTOR3(0, 0, -10));
  EXPECT_EQ(D3DXVECTOR3(d3d->TargetX, d3d->TargetY, d3d->TargetZ), D3DXVECTOR3(0, 0, 0));
  EXPECT_FLOAT_EQ(d3d->CameraPitch, Radians(350));
  EXPECT_FLOAT_EQ(d3d->CameraYaw, Radians(330));
  EXPECT_FLOAT_EQ(d3d->CameraRoll, Radians(30));
  EXPECT_EQ(RenderState(D3DRS_FOGSTART), TzelD3D::FloatBits(40.0f));
  EXPECT_EQ(RenderState(D3DRS_FOGEND), TzelD3D::FloatBits(60.0f));
  EXPECT_EQ(RenderState(D3DRS_LIGHTING), DWORD{TRUE});
  EXPECT_FLOAT_EQ(Demo.Lights[0].Diffuse.g, 0.5f);
  EXPECT_EQ(Demo.PostEffectMode, 1);
  EXPECT_FLOAT_EQ(Demo.BlurLevel, 4.0f);
  EXPECT_EQ(Demo.FadeSprite->Alpha, 0);
  EXPECT_EQ(Demo.Part4.Stream.LastSpawnTime, Begin);
  EXPECT_EQ(Demo.Part4.Stream.LastShakeTime, Begin);
}

TEST_F(FourthSceneTest, TheHandOverFrameDrawsNothing) {
  EnterScene();
  UpdateAt60(0, 25946);
  const uint32_t frames = Demo.FrameCounter;
  QvNull().ClearCalls();
  Frame(Begin + 25946);
  EXPECT_EQ(Demo.SceneStep, 0u);
  EXPECT_EQ(Demo.FrameCounter, frames);
  EXPECT_EQ(CountCalls("Clear"), 0);
  EXPECT_EQ(CountCalls("DrawPrimitive") + CountCalls("DrawPrimitiveUP"), 0);
}

// The step changes after the frame's animation, so the second step's first animated
// frame is already one frame into its flash: full white shows only in the first step.
TEST_F(FourthSceneTest, AWhiteFlashOpensEachOfTheFirstTwoSteps) {
  struct Case {
    uint32_t t;
    uint32_t step;  // after the frame
    uint8_t flash;
  };
  const Case cases[] = {
      {0, 1, 255},     {1, 1, 254},   {128, 1, 127}, {255, 1, 0}, {400, 1, 0},
      {12973, 2, 0},   // step 1's animation, then the step change
      {12973 + 16, 2, 239},  // the second step's first frame: not 255
      {12973 + 100, 2, 155}, {12973 + 255, 2, 0}, {12973 + 300, 2, 0},
  };
  EnterScene();
  uint32_t from = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    UpdateAt60(from, c.t);
    Update(c.t);
    EXPECT_EQ(Demo.SceneStep, c.step);
    EXPECT_EQ(Demo.FlashSprite->Alpha, c.flash);
    from = c.t + 17;  // no frame between close cases
  }
}

TEST_F(FourthSceneTest, TheCameraUnrollsThenSwingsItsYaw) {
  struct Case {
    uint32_t t;
    double roll, yaw;  // radians
  };
  const double r30 = Radians(30), r330 = Radians(330);
  const double lastRoll = r30 - 12973 / 30000.0;  // reached in the frame that ends step 1
  const double lastYaw = 0.5 * std::cos(9729 / 8000.0);  // reached in the frame that ends step 2
  const Case cases[] = {
      {0, r30, r330},
      {6000, r30 - 0.2, r330},
      {12972, r30 - 12972 / 30000.0, r330},
      {12973, lastRoll, r330},
      {12973 + 17, lastRoll, 0.5 * std::cos(17 / 8000.0)},  // the cut to 0.5 radian
      {12973 + 8000, lastRoll, 0.5 * std::cos(1.0)},
      {22702, lastRoll, lastYaw},
      {25000, lastRoll, lastYaw},  // the strobe step leaves the camera alone
  };
  EnterScene();
  uint32_t from = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    UpdateAt60(from, c.t);
    Update(c.t);
    EXPECT_NEAR(Engine->D3D->CameraRoll, c.roll, 1e-6);
    EXPECT_NEAR(Engine->D3D->CameraYaw, c.yaw, 1e-6);
    EXPECT_FLOAT_EQ(Engine->D3D->CameraPitch, Radians(350));
    from = c.t + 17;  // no frame between close cases
  }
  EXPECT_NEAR(lastRoll, 0.091, 1e-3);
  EXPECT_NEAR(lastYaw, 0.17, 5e-3);
}

TEST_F(FourthSceneTest, BlackStrobeAtSixtyFramesPerSecondInTheLastStep) {
  // At 60 fps the third step begins with the frame at t = 22716; the strobe starts with
  // the next frame and runs until the hand-over frame at t = 25950.
  EnterScene();
  uint32_t k = 0;
  for (; At60(0, k) < 22733; ++k) {
    Update(At60(0, k));
    EXPECT_EQ(Demo.FadeSprite->Alpha, 0);
  }
  std::string pattern;
  for (; At60(0, k) < 25950; ++k) {
    Update(At60(0, k));
    ASSERT_EQ(Demo.SceneStep, 3u);
    pattern += StrobeMark();
  }
  EXPECT_EQ(pattern.substr(0, 20), "BBB---BB---BB---BB--");
  EXPECT_EQ(pattern.size(), 193u);
  EXPECT_EQ(std::count(pattern.begin(), pattern.end(), 'B'), 79) << "about two black frames in five";
}

TEST_F(FourthSceneTest, NoCreditPictureIsDrawn) {
  EnterScene();
  QvNull().ClearCalls();
  Frame(Begin);
  EXPECT_EQ(Demo.FlashSprite->Alpha, 255);
  EXPECT_EQ(Draws(Demo.FlashSprite), 1);
  EXPECT_EQ(Draws(Demo.CreditSprite1) + Draws(Demo.CreditSprite2), 0);
  EXPECT_EQ(Demo.CreditSprite1->Alpha, 255);
  EXPECT_EQ(Demo.CreditSprite2->Alpha, 255);
}

TEST_F(FourthSceneTest, InitEmptiesTheSlotsAndFreeLeavesTheSharedBar) {
  EnterScene();
  UpdateAt60(0, 25000);
  ASSERT_NE(Demo.Part4.StrobeTime, 0u);
  Part4Init();
  for (int i = 1; i <= part4::BarSlotCount; ++i) EXPECT_FALSE(Demo.Part4.Stream.BarSlots[i].Active) << i;
  EXPECT_EQ(Demo.Part4.StrobeTime, 0u);
  Part4Free();
  EXPECT_NE(Demo.BarSet, nullptr);
  EXPECT_NE(Demo.FogPlane, nullptr);
}

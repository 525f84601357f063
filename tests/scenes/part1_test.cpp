// The first scene on the null device: what its init routine builds, its timeline (fade,
// title pulse, step change, flash, strobe, hand-over), the camera, the water drops, and
// loading with entries missing.
#include <cmath>
#include <string>
#include <vector>

#include "demo/part1.h"
#include "demo/part2.h"
#include "models/dro_object.h"
#include "models/dro_object_set.h"
#include "scene_fixture.h"
#include "water/water_effect.h"

namespace {

// Plays the first scene frame by frame on the null device and compares sprites, camera, render
// states and logged calls with values worked out by hand. SetUp builds the scene with Part1Init
// and installs its update and render routines; a test then calls Frame with rising demo times in
// milliseconds and reads Demo after each one. The scene keeps its clocks in Demo, so the result of
// a frame depends on the frames before it: a step, pulse or strobe cycle starts at the time of the
// frame that notices it, not at the exact threshold. Tests therefore choose their frame times with
// care and clear the call log before the frame they want to judge.
class Part1Test : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Part1Init();
    Install(Part1Update, Part1Render);
  }
  void TearDown() override {
    Part1Free();
    SceneTest::TearDown();
  }

  TzelD3D* D3D() { return Engine->D3D; }
};

// --- built at load time ------------------------------------------------------------------

struct LayoutCase {
  int32_t width, height;
  float scale;         // title and credits: the screen width over 800
  float overlayScale;  // the logo overlays: the largest 800 x 600 layout that fits
  float titleX, titleY;
  float barcodeX, topY;  // barcode and group logo share the row above the top bar's edge
  float groupX, eventY;
  // The credits start 50 pixels below the top bar at every size; this distance is not scaled: 75 +
  // 50 = 125, 96 + 50 = 146, 135 + 50 = 185.
  float creditY;
};

class Part1LayoutTest : public Part1Test, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  // Goes past the parent's SetUp to start with the screen size of the case. No routines are
  // installed, because only the layout after Part1Init is checked and no frame runs.
  void SetUp() override {
    SceneTest::Start(GetParam().width, GetParam().height);
    Part1Init();
  }
};

TEST_P(Part1LayoutTest, SpritesArePlacedAndScaledWithTheScreen) {
  const LayoutCase& c = GetParam();
  ASSERT_NE(Demo.BarSprite, nullptr);
  EXPECT_EQ(Demo.BarSprite->ImageWidth, c.width);
  // Integer division: the bar is 75, 96 or 135 rows high for the three screen heights.
  EXPECT_EQ(Demo.BarSprite->ImageHeight, c.height / 8);
  for (TzelSprite* plane : {Demo.FadeSprite, Demo.FlashSprite}) {
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->ImageWidth, c.width);
    EXPECT_EQ(plane->ImageHeight, c.height);
    EXPECT_EQ(plane->Alpha, 0);
  }
  EXPECT_EQ(Demo.FlashSprite->RGB, 0xFFFFFF);

  struct Expected {
    const char* name;
    TzelSprite* sprite;
    float x, y;
    uint8_t alpha;
    int32_t width;
    float scale;
  };
  // The event logo shares its x with the group logo, and the three credits share one place. Only
  // the title starts with alpha 0, as its pulse brings it in later.
  const std::vector<Expected> sprites = {
      {"title", Demo.Part1.TitleSprite, c.titleX, c.titleY, 0, static_cast<int32_t>(scenes::TitleWidth), c.scale},
      {"barcode", Demo.BarcodeSprite, c.barcodeX, c.topY, 255, static_cast<int32_t>(scenes::LogoWidth), c.overlayScale},
      {"group logo", Demo.GroupLogoSprite, c.groupX, c.topY, 255, static_cast<int32_t>(scenes::LogoWidth),
       c.overlayScale},
      {"event logo", Demo.EventLogoSprite, c.groupX, c.eventY, 255, static_cast<int32_t>(scenes::LogoWidth),
       c.overlayScale},
      {"credit 1", Demo.CreditSprite1, 20, c.creditY, 255, static_cast<int32_t>(scenes::CreditWidth), c.scale},
      {"credit 2", Demo.CreditSprite2, 20, c.creditY, 255, static_cast<int32_t>(scenes::CreditWidth), c.scale},
      {"credit 3", Demo.CreditSprite3, 20, c.creditY, 255, static_cast<int32_t>(scenes::CreditWidth), c.scale},
  };
  for (const Expected& e : sprites) {
    SCOPED_TRACE(e.name);
    ASSERT_NE(e.sprite, nullptr);
    EXPECT_NE(e.sprite->Texture, nullptr);
    EXPECT_EQ(e.sprite->ImageWidth, e.width) << "pictures keep their pixel size; only the drawing scales";
    EXPECT_FLOAT_EQ(e.sprite->Scale, e.scale);
    EXPECT_FLOAT_EQ(e.sprite->X, e.x);
    EXPECT_FLOAT_EQ(e.sprite->Y, e.y);
    EXPECT_EQ(e.sprite->Alpha, e.alpha);
  }
}

// The overlay scale is the smaller of width / 800 and height / 600. At 1920 x 1080 that is
// min(2.4, 1.8) = 1.8, while title and credits keep 2.4; the other two sizes have the 4:3 shape,
// so both scales agree. The width names each case, so two cases of equal width would clash.
INSTANTIATE_TEST_SUITE_P(
    Widths, Part1LayoutTest,
    ::testing::Values(
        // 800 x 600: bar 75 rows; title centred: 400 - 300 / 2; y = 75 + 75 / 8.
        LayoutCase{800, 600, 1.0f, 1.0f, 250.0f, 84.375f, 672.0f, 43.0f, 10.0f, 493.0f, 125.0f},
        // 1024 x 768: bar 96 rows, scale 1.28 for all; title 512 - 300 * 1.28 / 2; barcode
        // 1024 - 128 * 1.28, overlays' row 96 - 32 * 1.28, logos 10 * 1.28 in from the left.
        LayoutCase{1024, 768, 1.28f, 1.28f, 320.0f, 108.0f, 860.16f, 55.04f, 12.8f, 631.04f, 146.0f},
        // 1920 x 1080: bar 135 rows; title and credits 2.4, overlays 1.8 (1080 / 600):
        // barcode 1920 - 230.4, row 135 - 57.6, event logo 1080 - 135 - 57.6.
        LayoutCase{1920, 1080, 2.4f, 1.8f, 600.0f, 151.875f, 1689.6f, 77.4f, 18.0f, 887.4f, 185.0f}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::to_string(info.param.width); });

TEST_F(Part1Test, InitSetsTheLightAndTheTextureStages) {
  D3DLIGHT9 light{};
  ASSERT_EQ(Device()->GetLight(0, &light), D3D_OK);
  EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
  EXPECT_FLOAT_EQ(light.Diffuse.r, 1.0f);
  EXPECT_FLOAT_EQ(light.Diffuse.a, 0.0f);
  EXPECT_FLOAT_EQ(light.Ambient.g, 1.0f);
  EXPECT_FLOAT_EQ(light.Specular.b, 0.0f);
  EXPECT_FLOAT_EQ(light.Range, 100.0f);
  // normalise(cos 30°, -0.7, sin 30°)
  EXPECT_NEAR(light.Direction.x, 0.7094757f, 1e-6);
  EXPECT_NEAR(light.Direction.y, -0.5734623f, 1e-6);
  EXPECT_NEAR(light.Direction.z, 0.4096160f, 1e-6);
  EXPECT_NEAR(Demo.LightDirection.x, 0.8660254f, 1e-6) << "the shared direction stays un-normalised";
  BOOL enabled = FALSE;
  Device()->GetLightEnable(0, &enabled);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(RenderState(D3DRS_LIGHTING), TRUE);
  EXPECT_EQ(RenderState(D3DRS_AMBIENT), 0x00FFFFFFu);
  for (DWORD stage : {0u, 1u}) {
    // arg2 starts at 1 because D3DTA_DIFFUSE is 0: with a start of 0, a query that wrote nothing
    // would pass the check.
    DWORD arg1 = 0, arg2 = 1, op = 0;
    Device()->GetTextureStageState(stage, D3DTSS_COLORARG1, &arg1);
    Device()->GetTextureStageState(stage, D3DTSS_COLORARG2, &arg2);
    Device()->GetTextureStageState(stage, D3DTSS_COLOROP, &op);
    EXPECT_EQ(arg1, D3DTA_TEXTURE) << "stage " << stage;
    EXPECT_EQ(arg2, D3DTA_DIFFUSE) << "stage " << stage;
    EXPECT_EQ(op, D3DTOP_MODULATE) << "stage " << stage;
  }
}

TEST_F(Part1Test, InitBuildsTheWaterAndTheBar) {
  ASSERT_NE(Demo.WaterEffect, nullptr);
  EXPECT_NE(Demo.WaterEffect->Effect, nullptr) << Demo.WaterEffect->EffectErrorText;
  EXPECT_EQ(Demo.WaterEffect->BedTexture, Demo.WaterTexture);
  EXPECT_NE(Demo.WaterEffect->CubeTexture, nullptr) << "built from the copy of WaterCube";
  EXPECT_FLOAT_EQ(Demo.WaterEffect->Size, 80.0f);
  EXPECT_EQ(Demo.WaterEffect->Position, D3DXVECTOR3(0, -1, 0));
  // The first drop at (95, 95), which wraps to cell (31, 31).
  EXPECT_FLOAT_EQ(Demo.WaterEffect->Water->Cells[31 * 64 + 31].Velocity, -0.25f);
  // Cells lie row after row, 64 to a row, so index 31 * 64 + 32 = 2016 is the direct neighbour of
  // the drop's cell 2015. It gets half the push.
  EXPECT_FLOAT_EQ(Demo.WaterEffect->Water->Cells[31 * 64 + 32].Velocity, -0.125f);
  ASSERT_NE(Demo.WaterCubeData, nullptr);

  ASSERT_NE(Demo.BoxSet, nullptr);
  EXPECT_NEAR(Demo.BoxSet->Rotation.x, 1.5707964f, 1e-6);
  EXPECT_NEAR(Demo.BoxSet->Rotation.y, 1.5707964f, 1e-6);
  EXPECT_FLOAT_EQ(Demo.BoxSet->Rotation.z, 0.0f);
  EXPECT_FLOAT_EQ(Demo.BoxSet->Position.y, -1.0f);
  struct Panel {
    float w, h;
    IDirect3DTexture9* texture;
    D3DXVECTOR3 local;
    D3DXVECTOR3 degrees;
  };
  // The panels close a box of 10 x 18 x 1.125 around the origin, so each sits half an extent out:
  // 1.125 / 2 = 0.5625 for front and back, 10 / 2 = 5 for the sides, 18 / 2 = 9 for top and
  // bottom. The order matters, since panel i is compared with item i of the set.
  const Panel panels[] = {
      {10, 18, Demo.WrapperFrontTexture, {0, 0, -0.5625f}, {0, 0, 0}},
      {10, 18, Demo.WrapperBackTexture, {0, 0, 0.5625f}, {0, 180, 0}},
      {1.125f, 18, Demo.WrapperSideTexture, {-5, 0, 0}, {0, 90, 0}},
      {1.125f, 18, Demo.WrapperSideTexture, {5, 0, 0}, {0, 270, 0}},
      {10, 1.125f, Demo.WrapperTopTexture, {0, 9, 0}, {90, 0, 0}},
      {10, 1.125f, Demo.WrapperTopTexture, {0, -9, 0}, {270, 0, 0}},
  };
  // Fatal, because the loop below indexes all six items.
  ASSERT_EQ(Demo.BoxSet->Items.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE("panel " + std::to_string(i));
    const TdroObject* object = Demo.BoxSet->Items[i];
    EXPECT_FLOAT_EQ(object->Dimensions[0], panels[i].w);
    EXPECT_FLOAT_EQ(object->Dimensions[1], panels[i].h);
    EXPECT_FLOAT_EQ(object->Dimensions[2], 1.0f);
    EXPECT_FLOAT_EQ(object->Dimensions[3], 1.0f);
    EXPECT_TRUE(object->StretchTexture);
    EXPECT_NE(object->VertexBuffer, nullptr);
    EXPECT_EQ(object->CullMode, D3DCULL_CCW);
    EXPECT_TRUE(object->Textured);
    EXPECT_EQ(object->Texture.Get(), panels[i].texture);
    EXPECT_EQ(object->LocalPosition, panels[i].local);
    EXPECT_NEAR(object->Rotation.x, Radians(panels[i].degrees.x), 1e-6);
    EXPECT_NEAR(object->Rotation.y, Radians(panels[i].degrees.y), 1e-6);
    EXPECT_FLOAT_EQ(object->Rotation.z, 0.0f);
  }
}

// --- the scene's start and its timeline --------------------------------------------------

TEST_F(Part1Test, StartUpSetsFogCameraAndTimes) {
  // Both values are set to something other than the scene's own, so the checks below can only hold
  // if the first frame resets them.
  Demo.PostEffectMode = 1;
  Demo.BlurLevel = 2.0f;
  // A time other than 0 shows that the clocks take the time of the first frame and do not merely
  // keep their zero from the reset.
  Frame(16);
  EXPECT_EQ(Demo.CurrentPart, 1);
  EXPECT_EQ(Demo.SceneStep, 1u);
  EXPECT_EQ(Demo.SceneStartTime, 16u);
  EXPECT_EQ(Demo.StepStartTime, 16u);
  EXPECT_EQ(Demo.Part1.WaterTimer, 16u);
  EXPECT_EQ(Demo.Part1.PulseStart, 16u);
  EXPECT_EQ(Demo.PostEffectMode, 0);
  EXPECT_FLOAT_EQ(Demo.BlurLevel, 4.0f);
  EXPECT_EQ(RenderState(D3DRS_RANGEFOGENABLE), TRUE);
  EXPECT_EQ(RenderState(D3DRS_FOGCOLOR), 0xFF000000u);
  EXPECT_EQ(RenderState(D3DRS_FOGVERTEXMODE), D3DFOG_LINEAR);
  // The fog distances are floats stored in DWORD states, so their bit patterns are compared.
  EXPECT_EQ(RenderState(D3DRS_FOGSTART), TzelD3D::FloatBits(50.0f));
  EXPECT_EQ(RenderState(D3DRS_FOGEND), TzelD3D::FloatBits(75.0f));
  EXPECT_FLOAT_EQ(D3D()->TargetX + D3D()->TargetY + D3D()->TargetZ, 0.0f);
  EXPECT_FLOAT_EQ(D3D()->CameraRoll, 0.0f);
  EXPECT_EQ(Demo.FrameCounter, 1u);
}

struct CameraCase {
  uint32_t t;
  float x, y, z, pitch, yaw;
};

// In step 1, z drifts one unit a second from -60: after 9730 ms it is -60 + 9.73 = -50.27. The
// other values follow the scene time and do not restart with step 2: x = 1.5 cos(t / 300), y = 3
// sin(t / 300), pitch falls from 350 degrees by one every 300 ms, yaw grows by one every 500 ms.
// At 9000 that makes 350 - 30 = 320 degrees (5.585) and 18 degrees (0.314).
TEST_F(Part1Test, CameraFollowsTheScriptAtChosenTimes) {
  // Frames in this order; 9730 switches to step 2 with the camera where step 1 left it
  // (z = -50.27), from where it moves 1 unit per 30 ms.
  const CameraCase cases[] = {
      {0, 1.5f, 0.0f, -60.0f, 6.1086525f, 0.0f},
      {471, 0.0011945f, 2.9999990f, -59.529f, 6.0812508f, 0.0164410f},
      {9000, 0.2313772f, -2.9640949f, -51.0f, 5.5850537f, 0.3141593f},
      {9730, 0.7883608f, 2.5522439f, -50.27f, 5.5425840f, 0.3396411f},
      {10030, -0.6478664f, 2.7057488f, -40.27f, 5.5251307f, 0.3501131f},
      {12000, -1.0004071f, 2.2353395f, 25.396667f, 5.4105208f, 0.4188790f},
  };
  for (const CameraCase& c : cases) {
    SCOPED_TRACE("t = " + std::to_string(c.t));
    Frame(c.t);
    EXPECT_NEAR(D3D()->CameraX, c.x, 1e-5);
    EXPECT_NEAR(D3D()->CameraY, c.y, 1e-5);
    EXPECT_NEAR(D3D()->CameraZ, c.z, 1e-4);
    EXPECT_NEAR(D3D()->CameraPitch, c.pitch, 1e-5);
    EXPECT_NEAR(D3D()->CameraYaw, c.yaw, 1e-5);
  }
  // Step 2 adds to this saved value instead of moving it: at 12000 the camera is at -50.27 + 2270
  // / 30 = 25.40, and SavedZ is still -50.27.
  EXPECT_NEAR(Demo.Part1.SavedZ, -50.27f, 1e-4);
}

struct StepChangeCase {
  uint32_t start;       // demo time of the scene's first frame
  uint32_t lastInStep;  // scene time of the last frame that stays in step 1
  uint32_t firstPast;   // scene time of the first frame at or past 9730
  float stepOneZ;       // where step 1's drift has brought the camera by then
};

class Part1StepChangeTest : public Part1Test, public ::testing::WithParamInterface<StepChangeCase> {};

TEST_P(Part1StepChangeTest, StepOneAnimatesInTheChangingFrameAndStepTwoStartsNext) {
  const StepChangeCase& c = GetParam();
  Frame(c.start);
  Frame(c.start + c.lastInStep);
  EXPECT_EQ(Demo.SceneStep, 1u);
  EXPECT_EQ(Demo.StepStartTime, c.start);

  // The frame that crosses the threshold still belongs to step 1: it moves the camera by step 1's
  // rule, saves that z, and only then does the step number change. Step 2's clock counts from this
  // frame.
  Frame(c.start + c.firstPast);
  EXPECT_EQ(Demo.SceneStep, 2u);
  EXPECT_EQ(Demo.StepStartTime, c.start + c.firstPast);
  // Step 1's animation still ran in this frame; step 2's has not started.
  const float stepOneZ = c.stepOneZ;
  EXPECT_NEAR(D3D()->CameraZ, stepOneZ, 1e-4);
  EXPECT_NEAR(Demo.Part1.SavedZ, stepOneZ, 1e-4);
  EXPECT_EQ(Demo.FlashSprite->Alpha, 0);

  // 60 ms into step 2 the camera has moved 60 / 30 = 2 units and the flash alpha is 60 / 10 = 6.
  Frame(c.start + c.firstPast + 60);
  EXPECT_EQ(Demo.SceneStep, 2u);
  EXPECT_NEAR(D3D()->CameraZ, stepOneZ + 2.0f, 1e-4);
  EXPECT_EQ(Demo.FlashSprite->Alpha, 6);
}

// The second case starts the scene at 16 to show that the thresholds count from the scene's start
// and not from demo time 0. The third has no frame at 9730, so step 2 begins at the late frame,
// 9745, with z = -60 + 9.745 = -50.255.
INSTANTIATE_TEST_SUITE_P(Frames, Part1StepChangeTest,
                         ::testing::Values(StepChangeCase{0, 9729, 9730, -50.27f},
                                           StepChangeCase{16, 9729, 9730, -50.27f},
                                           StepChangeCase{0, 9700, 9745, -50.255f}));

TEST_F(Part1Test, HandOverFrameDrawsNothing) {
  Frame(0);
  Frames(100, 12900, 100);
  // The last frame that still belongs to this scene; one millisecond later it hands over.
  Frame(12972);
  EXPECT_EQ(Demo.SceneStep, 2u);
  const uint32_t framesBefore = Demo.FrameCounter;
  QvNull().ClearCalls();

  Frame(12973);
  EXPECT_EQ(Demo.SceneStep, 0u);
  EXPECT_EQ(Demo.StepStartTime, 12973u);
  // The hand-over exchanges the engine's two routines and sets the step to 0, but leaves
  // CurrentPart at 1 for the second scene's first update to change.
  EXPECT_EQ(Engine->UpdateProc, &Part2Update);
  EXPECT_EQ(Engine->RenderProc, &Part2Render);
  EXPECT_EQ(Demo.CurrentPart, 1) << "the second scene starts in the next frame";
  EXPECT_EQ(Demo.FrameCounter, framesBefore) << "no frame was begun or ended";
  EXPECT_EQ(QvNull().CountCalls("Clear"), 0);
  EXPECT_EQ(QvNull().CountCalls("DrawPrimitive") + QvNull().CountCalls("DrawPrimitiveUP") +
                QvNull().CountCalls("DrawIndexedPrimitive"),
            0);
}

// Rounding halves up would fail here: t = 5 would give 254 instead of 255, and t = 25 would give
// 252 instead of 253. The late cases check the lower limit, as 255 - 500 at t = 5000 would wrap in
// an 8-bit alpha.
TEST_F(Part1Test, FadeFromBlackRoundsHalvesToEven) {
  // t -> max(0, 255 - round(t / 10)); ties at t = 5, 15, 25, 2545 go to the even neighbour.
  const std::pair<uint32_t, uint8_t> cases[] = {
      {0, 255},  {4, 255},    {5, 255},    {6, 254},    {15, 253},   {25, 253},   {35, 251},
      {1000, 155}, {2544, 1}, {2545, 1}, {2546, 0}, {2550, 0}, {2551, 0}, {5000, 0}, {9000, 0},
  };
  for (const auto& [t, alpha] : cases) {
    Frame(t);
    EXPECT_EQ(Demo.FadeSprite->Alpha, alpha) << "t = " << t;
  }
}

TEST_F(Part1Test, FadeSpriteIsDrawnOnlyWhileItHasAlpha) {
  // The last visible frame has alpha 255 - 254 = 1 at t = 2540; at 2546 the alpha reaches 0 and
  // the draw call disappears with it.
  const std::pair<uint32_t, int> cases[] = {{0, 1}, {2540, 1}, {2546, 0}, {2600, 0}};
  for (const auto& [t, draws] : cases) {
    QvNull().ClearCalls();
    Frame(t);
    EXPECT_EQ(Draws(Demo.FadeSprite), draws) << "t = " << t;
  }
}

TEST_F(Part1Test, FlashRisesOverTwoAndAHalfSecondsOfStepTwo) {
  Frame(0);
  // The step must change in a frame at exactly 9730, since the flash counts from the frame that
  // changed it. The largest s, 3200, is t = 12930, still ahead of the hand-over.
  Frame(9730);  // step 2 from here: s counts from 9730
  // s -> min(255, round(s / 10))
  const std::pair<uint32_t, uint8_t> cases[] = {
      {5, 0}, {15, 2}, {25, 2}, {26, 3}, {1000, 100}, {2545, 254}, {2549, 255}, {2560, 255}, {3200, 255},
  };
  for (const auto& [s, alpha] : cases) {
    QvNull().ClearCalls();
    Frame(9730 + s);
    EXPECT_EQ(Demo.FlashSprite->Alpha, alpha) << "s = " << s;
    EXPECT_EQ(Draws(Demo.FlashSprite), alpha > 0 ? 1 : 0) << "s = " << s;
  }
}

TEST_F(Part1Test, StrobeAtSixtyFramesPerSecond) {
  // Frames at 60 per second: k * 1000 / 60 ms (integer milliseconds).
  auto at = [](uint32_t k) { return k * 1000 / 60; };
  uint32_t k = 0;
  // Coarse frames are enough up to here, as only the frames close to the strobe matter; k stays a
  // multiple of 12 and the next loop goes on from 672 one by one.
  for (; k < 672; k += 12) Frame(at(k));  // every 200 ms up to 11200
  for (; at(k) <= 11350; ++k) Frame(at(k));
  EXPECT_EQ(Demo.FadeSprite->Alpha, 0) << "no strobe up to t = 11350";
  EXPECT_EQ(Demo.Part1.BlinkStart, 0u);

  // From t = 11366: black while less than 40 ms into a cycle; a new cycle starts in the
  // first frame more than 80 ms into one.
  const std::string expected = "BBBCCCBBCCCBBCCCBBCCC";
  std::string seen;
  // The first cycle counts from 11366 itself: 0, 17 and 34 ms are black, 50 and 67 clear. At 11450
  // it is 84 ms old, so a new cycle starts there, but that frame is still clear. The next black
  // frames are therefore 16 and 33 ms into the new cycle, which is why the first group has three B
  // and the later ones two.
  for (size_t i = 0; i < expected.size(); ++i, ++k) {
    QvNull().ClearCalls();
    Frame(at(k));
    // An alpha between the two extremes becomes '?', which matches nothing in the expected string,
    // so a strobe that fades instead of switching fails.
    seen += Demo.FadeSprite->Alpha == 255 ? 'B' : Demo.FadeSprite->Alpha == 0 ? 'C' : '?';
    EXPECT_EQ(Draws(Demo.FadeSprite), Demo.FadeSprite->Alpha > 0 ? 1 : 0) << "t = " << at(k);
  }
  EXPECT_EQ(seen, expected);
  // Ties the string to real time: k = 682 is the first frame after the loop that ends at 11350.
  EXPECT_EQ(at(682), 11366u);
}

TEST_F(Part1Test, TitlePulseRisesIn170AndFallsIn212AndAHalf) {
  Frame(0);
  Frame(6485);
  EXPECT_EQ(Demo.Part1.TitleSprite->Alpha, 0);
  // The pulse begins in its falling half with its clock still at the scene's start. The first
  // pulse frame is thus 6486 ms into a fall of 212.5 ms, far below 0, and turns to rising at once.
  EXPECT_TRUE(Demo.Part1.PulseDown) << "no pulse up to t = 6485";
  // t -> title alpha at 1 ms frames from 6486.
  const std::vector<std::pair<uint32_t, uint8_t>> cases = {
      {6486, 0},    // first pulse frame: falls below 0 at once and starts a rise
      {6487, 2},    // round(1.5)
      {6488, 3},    // round(3.0)
      {6489, 4},    // round(4.5): ties to even
      {6656, 255},  // 170 ms up: round(255.0)
      {6657, 255},  // 256.5 > 255: the fall starts here
      {6658, 254},  // 255 - round(1.2)
      {6659, 253},  // 255 - round(2.4)
      {6869, 1},    // 255 - round(254.4)
      {6870, 0},    // 255 - round(255.6) < 0: the rise starts here
      {6871, 2},
  };
  // Walks through the sorted cases while frames run at every millisecond. The frames between cases
  // cannot be left out, because the pulse turns in whichever frame first passes a limit: up after
  // 171 ms (171 * 1.5 = 256.5), down after 213 ms (213 * 1.2 = 255.6). Coarser frames would move
  // those turns.
  size_t next = 0;
  for (uint32_t t = 6486; t <= 6871; ++t) {
    QvNull().ClearCalls();
    Frame(t);
    if (next < cases.size() && cases[next].first == t) {
      EXPECT_EQ(Demo.Part1.TitleSprite->Alpha, cases[next].second) << "t = " << t;
      ++next;
    }
  }
  // Without this, a case whose time was never reached would go unchecked unnoticed.
  EXPECT_EQ(next, cases.size());
  EXPECT_FALSE(Demo.Part1.PulseDown);
  EXPECT_EQ(Demo.Part1.PulseStart, 6870u);
}

TEST_F(Part1Test, TitleIsDrawnOnlyWhileItHasAlpha) {
  Frame(0);
  const std::pair<uint32_t, int> cases[] = {{6485, 0}, {6486, 0}, {6487, 1}, {6500, 1}};
  for (const auto& [t, draws] : cases) {
    QvNull().ClearCalls();
    Frame(t);
    EXPECT_EQ(Draws(Demo.Part1.TitleSprite), draws) << "t = " << t;
  }
}

// The timer moves on by 900 per drop and not to the current time, so no drop is lost after a long
// frame. At 3000 it goes from 900 to 1800 although 2100 ms have passed; at 3010, 1210 ms are still
// open and it goes to 2700; at 3020 only 320 are left. At 3600 exactly 900 have passed, which is
// not yet more than 900.
TEST_F(Part1Test, DropsCatchUpOnePerFrameAfterALongFrame) {
  // t -> WaterTimer after the frame; a drop falls when more than 900 ms have passed.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0, 0},       {900, 0},     {901, 900},   {3000, 1800}, {3010, 2700},
      {3020, 2700}, {3600, 2700}, {3601, 3600}, {3602, 3600},
  };
  for (const auto& [t, timer] : cases) {
    Frame(t);
    EXPECT_EQ(Demo.Part1.WaterTimer, timer) << "t = " << t;
  }
}

TEST_F(Part1Test, EachDropPushesTheWaterDownAtOneCell) {
  Frame(0);
  Frame(5);  // within 10 ms: the water does not step
  const float before = Demo.WaterEffect->Water->Cells[31 * 64 + 31].Velocity;
  // With the water's clock at 1000, the frame at 1005 is only 5 ms later, so no wave step mixes
  // into the velocity and the whole change comes from the drop.
  Demo.WaterEffect->LastTime = 1000;  // keep the water from stepping in the next frame
  Frame(1005);
  EXPECT_EQ(Demo.Part1.WaterTimer, 900u);
  EXPECT_FLOAT_EQ(Demo.WaterEffect->Water->Cells[31 * 64 + 31].Velocity, before - 0.25f);
}

TEST_F(Part1Test, RenderDrawsTheSceneBetweenFrameBeginAndEnd) {
  Frame(0);
  // Emptied after the first frame, so the scene's start-up calls are not counted and the log holds
  // one ordinary frame.
  QvNull().ClearCalls();
  Frame(100);
  const std::vector<qvtest::ClearCall> clears = qvtest::Clears();
  ASSERT_EQ(clears.size(), 2u);
  EXPECT_EQ(clears[0].flags, DWORD{D3DCLEAR_ZBUFFER}) << "BeginFrame clears depth first";
  EXPECT_EQ(clears[1].flags, DWORD{D3DCLEAR_TARGET});
  EXPECT_EQ(clears[1].color, D3DCOLOR{0xFF000000});
  EXPECT_EQ(Draws(Demo.BarSprite), 2) << "both letterbox bars";
  EXPECT_EQ(Demo.FrameCounter, 2u);
  // Fog is off and depth testing and writing are on once the frame is over, whatever the passes
  // inside it switched.
  EXPECT_EQ(RenderState(D3DRS_FOGENABLE), FALSE);
  EXPECT_EQ(RenderState(D3DRS_ZENABLE), TRUE);
  EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), TRUE);
  // The faint copy is drawn with the same set of panels, so its alpha and height must be back at
  // the bar's own values afterwards.
  EXPECT_FLOAT_EQ(Demo.BoxSet->Alpha, 1.0f);
  EXPECT_FLOAT_EQ(Demo.BoxSet->Position.y, -1.0f);
  // The bar twice (faint copy and bar) plus the water's passes.
  EXPECT_GE(QvNull().CountCalls("DrawPrimitive"), 12);
}

// The render routine checks CurrentPart before it touches the device. This covers a render that is
// still called once the scene has changed.
TEST_F(Part1Test, RenderOfAnotherSceneDrawsNothing) {
  Demo.CurrentPart = 2;
  QvNull().ClearCalls();
  Part1Render(16);
  EXPECT_TRUE(QvNull().Calls().empty());
  EXPECT_EQ(Demo.FrameCounter, 0u);
}

// --- freeing and missing data ------------------------------------------------------------

TEST_F(Part1Test, FreeEmptiesEverySlotAndIsSafeTwice) {
  // The free routine must null each slot it releases; the second call, and the third in TearDown,
  // then find nothing to free.
  Part1Free();
  for (TzelSprite* slot :
       {Demo.BarSprite, Demo.FadeSprite, Demo.FlashSprite, Demo.Part1.TitleSprite, Demo.BarcodeSprite,
        Demo.GroupLogoSprite, Demo.EventLogoSprite, Demo.CreditSprite1, Demo.CreditSprite2, Demo.CreditSprite3})
    EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(Demo.BoxSet, nullptr);
  EXPECT_EQ(Demo.WaterEffect, nullptr);
  EXPECT_EQ(Demo.WaterCubeData, nullptr);
  Part1Free();  // and once more in TearDown
}

class Part1MissingDataTest : public Part1Test {
 protected:
  // Left empty so that each test can choose what is missing before Part1Init runs. A test must
  // therefore call SceneTest::SetUp or Start itself; the inherited TearDown still frees the scene.
  void SetUp() override {}
};

TEST_F(Part1MissingDataTest, FreeAcceptsObjectsNeverCreated) {
  SceneTest::SetUp();
  // Part1Init never ran, so every slot is still empty when the free routine meets it.
  Part1Free();
  EXPECT_EQ(Demo.BoxSet, nullptr);
}

TEST_F(Part1MissingDataTest, MissingWaterEntriesLeaveAWaterThatDrawsNothing) {
  // The water object is still made without its two entries; only its effect and cube texture stay
  // null. The scene's clock goes on regardless: at 1000 ms a drop falls and the timer moves to
  // 900.
  Start(800, 600, {"WaterCube", "WaterFX"});
  Part1Init();
  ASSERT_NE(Demo.WaterEffect, nullptr);
  EXPECT_EQ(Demo.WaterEffect->Effect, nullptr);
  EXPECT_EQ(Demo.WaterEffect->CubeTexture, nullptr);
  Install(Part1Update, Part1Render);
  Frame(0);
  Frame(1000);
  EXPECT_EQ(Demo.Part1.WaterTimer, 900u);
  EXPECT_EQ(Demo.FrameCounter, 2u);
}

TEST_F(Part1MissingDataTest, WithoutAnArchiveEverySpriteIsEmptyAndTheSceneStillRuns) {
  SceneTest::SetUp();
  // The archive closes before Part1Init, so no picture can be read. The sprite objects are made
  // all the same, which lets the update routine set their alpha without asking whether they exist.
  CloseArchive();
  Part1Init();
  ASSERT_NE(Demo.Part1.TitleSprite, nullptr);
  EXPECT_EQ(Demo.Part1.TitleSprite->Texture, nullptr);
  EXPECT_FALSE(Demo.Part1.TitleSprite->Ok);
  EXPECT_NE(Demo.BarSprite->Texture, nullptr) << "blank sprites need no data";
  Install(Part1Update, Part1Render);
  Frame(0);
  // The times visit each phase that uses a sprite: 6600 the title pulse, 9730 the step change,
  // 11400 the strobe. Each must end as a counted frame, hence 4.
  Frame(6600);
  Frame(9730);
  Frame(11400);
  EXPECT_EQ(Demo.SceneStep, 2u);
  EXPECT_EQ(Demo.FrameCounter, 4u);
}

}  // namespace

// The third scene on the null device: what its init routine builds, the step changes,
// the flash, credit and strobe, the beat clock with its wrapper designs, the camera, the
// fountain's clock and random draws, and the hand-overs in and out.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "demo/part2.h"
#include "demo/part3.h"
#include "demo/part4.h"
#include "models/dro_object.h"
#include "models/dro_object_set.h"
#include "particles/zel_particle.h"
#include "program_random.h"
#include "scene_fixture.h"

namespace {

class Part3Test : public SceneTest {
 protected:
  // Demo time of the scene's first frame: well past 0, which the strobe clock uses to
  // mean "not started".
  static constexpr uint32_t Begin = 38919;

  void SetUp() override {
    SceneTest::SetUp();
    Demo.FlashSprite = FilledSprite(800, 600, 255, 0);
    Demo.FadeSprite = FilledSprite(800, 600, 0, 0);
    Demo.CreditSprite3 = FilledSprite(scenes::CreditWidth, scenes::CreditHeight, 128, 255);
    ParticleClock = 0.0f;
    Part2Init();
    Part3Init();
    Part4Init();
    // As the second scene leaves it: this scene's pair installed, its start-up not yet run.
    Install(Part3Update, Part3Render);
    Demo.CurrentPart = 2;
    Engine->DemoTime = Begin - 16;
  }

  void TearDown() override {
    Part4Free();
    Part3Free();
    Part2Free();
    for (TzelSprite** slot : {&Demo.FlashSprite, &Demo.FadeSprite, &Demo.CreditSprite3}) FreeAndNil(*slot);
    SceneTest::TearDown();
  }

  // One whole frame at scene time t.
  void At(uint32_t t) { Frame(Begin + t); }

  // Whole frames at scene times from, from + step, ... while below `until`.
  void Play(uint32_t from, uint32_t until, uint32_t step) {
    for (uint32_t t = from; t < until; t += step) At(t);
  }

  // Scene time of frame k at 60 frames per second.
  static uint32_t At60(uint32_t k) { return k * 1000 / 60; }

  // The wrapper designs (1..26) bound to stage 0 since the call log was cleared, in order.
  static std::vector<int> BoundWrappers() {
    std::vector<int> bound;
    for (const IQvUnknown* texture : qvtest::TexturesBound(0))
      for (int n = 1; n <= WrapperTextureCount; ++n)
        if (texture != nullptr && texture == Demo.WrapperTextures[static_cast<size_t>(n)]) bound.push_back(n);
    return bound;
  }

  // The generator's state after n more draws from `state`.
  static uint32_t StateAfter(uint32_t state, int n) { return qvtest::ProgramRandom::StateAfter(state, n); }

  // Live particles emitted by the last fountain update.
  static int EmittedLastUpdate() {
    int n = 0;
    for (const TParticle* p = Demo.Part3.Fountain->Live; p; p = p->Next)
      if (p->Time0 == ParticleClock) ++n;
    return n;
  }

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

// --- built at load time ------------------------------------------------------------------

TEST_F(Part3Test, InitBuildsAMirrorFloorAndTheFountain) {
  TdroObject* floor = Demo.Part3.FloorPlane;
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->PrimitiveCount, 128);  // 8 x 8 cells of 8 x 8 units
  EXPECT_EQ(floor->Texture.Get(), Demo.FloorTexture);
  EXPECT_EQ(floor->ReflectionTexture.Get(), Demo.EyeTexture);
  EXPECT_TRUE(floor->Textured && floor->Reflective);
  EXPECT_EQ(floor->TexGenMode, static_cast<DWORD>(D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR));
  EXPECT_FLOAT_EQ(floor->Rotation.x, Radians(90.0f));
  EXPECT_FLOAT_EQ(floor->Position.y, -0.2f);

  TzelParticle* fountain = Demo.Part3.Fountain;
  ASSERT_NE(fountain, nullptr);
  EXPECT_EQ(fountain->Flush, 512u);
  EXPECT_EQ(fountain->Discard, 1024u);
  EXPECT_EQ(fountain->MaxParticles, 200u);
  EXPECT_NE(fountain->VertexBuffer, nullptr);
  EXPECT_EQ(fountain->Texture, Demo.ParticleTexture);
  EXPECT_TRUE(fountain->RandomMirror);
  EXPECT_FLOAT_EQ(fountain->Offset.y, 2.0f);
  EXPECT_FLOAT_EQ(fountain->PointSize, 0.8f);
  EXPECT_FLOAT_EQ(fountain->FadeRate, 0.25f);
}

// The twelve bars are the edges of one 4 x 4 x 4 cube: each runs the full length of its
// axis (overlapping at the corners by half a bar) and sits at two of the ±2 offsets.
TEST_F(Part3Test, CubeSetIsTwelveEdgesOfOneCubeAroundATranslucentCore) {
  ASSERT_NE(Demo.Part3.CubeSet, nullptr);
  const auto& items = Demo.Part3.CubeSet->Items;
  ASSERT_EQ(items.size(), 13u);
  const float k = 4.0f / 13.0f;
  std::map<std::string, int> edges;
  for (size_t i = 0; i < 12; ++i) {
    const TdroObject* edge = items[i];
    SCOPED_TRACE("edge " + std::to_string(i + 1));
    const float size[3] = {edge->Dimensions[0], edge->Dimensions[1], edge->Dimensions[2]};
    const float at[3] = {edge->LocalPosition.x, edge->LocalPosition.y, edge->LocalPosition.z};
    std::string key;
    for (int axis = 0; axis < 3; ++axis) {
      if (size[axis] > 1.0f) {  // the long axis
        EXPECT_FLOAT_EQ(size[axis], 4.0f + k);
        EXPECT_FLOAT_EQ(at[axis], 0.0f);
        key += "*";
      } else {
        EXPECT_FLOAT_EQ(size[axis], k);
        EXPECT_FLOAT_EQ(std::fabs(at[axis]), 2.0f);
        key += at[axis] > 0 ? "+" : "-";
      }
    }
    edges[key] += 1;
    EXPECT_EQ(edge->CullMode, static_cast<DWORD>(D3DCULL_CCW));
    EXPECT_TRUE(edge->Reflective);
    EXPECT_FALSE(edge->Textured);
    EXPECT_EQ(edge->ReflectionTexture.Get(), Demo.EyeTexture);
    EXPECT_FLOAT_EQ(edge->Material.Diffuse.g, 0.3f);  // orange
    EXPECT_FLOAT_EQ(edge->Material.Ambient.r, 1.0f);
    EXPECT_FLOAT_EQ(edge->Material.Diffuse.a, 1.0f);
  }
  EXPECT_EQ(edges.size(), 12u) << "two edges share a place";

  const TdroObject* core = items[12];
  EXPECT_FLOAT_EQ(core->Dimensions[0], 3.95f);
  EXPECT_FLOAT_EQ(core->Material.Diffuse.a, 0.5f);
  EXPECT_EQ(core->TexGenMode, static_cast<DWORD>(D3DTSS_TCI_SPHEREMAP));
  EXPECT_EQ(core->CullMode, static_cast<DWORD>(D3DCULL_NONE));
  EXPECT_FLOAT_EQ(Demo.Part3.CubeSet->Position.y, 2.0f);  // the frame spans y 0 .. 4
}

TEST(Part3FreeTest, FreeAcceptsObjectsThatWereNeverMade) {
  Demo.Part3.FloorPlane = nullptr;
  Demo.Part3.CubeSet = nullptr;
  Demo.Part3.Fountain = nullptr;
  Part3Free();
  Part3Free();
  EXPECT_EQ(Demo.Part3.CubeSet, nullptr);
  EXPECT_EQ(Demo.Part3.Fountain, nullptr);
}

// --- hand-overs --------------------------------------------------------------------------

// The frame in which the second scene hands over calls this render callback first.
TEST_F(Part3Test, RenderBeforeTheStartUpDrawsNothingAndDrawsNoRandomNumbers) {
  const uint32_t frames = Demo.FrameCounter;
  const uint32_t state = RandomState();
  QvNull().ClearCalls();
  Part3Render(16);
  EXPECT_TRUE(QvNull().Calls().empty()) << QvNull().Calls().front().ToString();
  EXPECT_EQ(Demo.FrameCounter, frames);
  EXPECT_EQ(RandomState(), state);
  EXPECT_EQ(ParticleClock, 0.0f);
}

TEST_F(Part3Test, FirstFrameRunsStartUpAndStepOneTogether) {
  At(0);
  EXPECT_EQ(Demo.CurrentPart, 3);
  EXPECT_EQ(Demo.SceneStep, 1u);
  EXPECT_EQ(Demo.SceneStartTime, Begin);
  EXPECT_EQ(Demo.PostEffectMode, 1);
  EXPECT_EQ(Demo.FlashSprite->Alpha, 255);  // fully white at once
  EXPECT_EQ(Demo.FadeSprite->Alpha, 0);
  TzelD3D* d3d = Engine->D3D;
  EXPECT_FLOAT_EQ(d3d->CameraZ, -6.5f);  // the start-up's -11 is never seen
  EXPECT_FLOAT_EQ(d3d->CameraX, 1.0f);
  EXPECT_FLOAT_EQ(d3d->CameraY, 2.5f);
  EXPECT_FLOAT_EQ(Demo.BarFront->Scale.x, 0.3f);
  EXPECT_FLOAT_EQ(Demo.BarSet->Position.y, 1.0f);
  EXPECT_FLOAT_EQ(Demo.BarSet->Rotation.z, Radians(270.0f));
  EXPECT_FLOAT_EQ(Demo.BarSet->Alpha, 1.0f);
  EXPECT_EQ(Demo.FrameCounter, 1u);
  // Fog only while this scene draws; depth back on after the reflection pass.
  EXPECT_EQ(RenderState(D3DRS_FOGENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(RenderState(D3DRS_ZENABLE), static_cast<DWORD>(TRUE));
  EXPECT_GE(StateSets(D3DRS_FOGENABLE, TRUE), 1);
}

TEST_F(Part3Test, HandOverFrameInstallsTheFourthSceneWhichDrawsNothingYet) {
  Play(0, 25946, 50);
  ASSERT_EQ(Demo.SceneStep, 4u);
  const uint32_t frames = Demo.FrameCounter;
  QvNull().ClearCalls();
  At(25946);
  EXPECT_EQ(Demo.SceneStep, 0u);
  EXPECT_EQ(Engine->UpdateProc, &Part4Update);
  EXPECT_EQ(Engine->RenderProc, &Part4Render);
  EXPECT_EQ(Demo.CurrentPart, 3);
  EXPECT_EQ(Demo.FrameCounter, frames);
  EXPECT_EQ(CountCalls("Clear"), 0);
  EXPECT_EQ(CountCalls("DrawPrimitive"), 0);
  At(25962);
  EXPECT_EQ(Demo.CurrentPart, 4);
  EXPECT_FLOAT_EQ(Demo.BarFront->Scale.x, 1.0f);  // the fourth scene gives the bar its size back
}

// --- flash and credit --------------------------------------------------------------------

struct FadeCase {
  uint32_t t;
  uint8_t flash;   // 255 - Round(t / 4), ties to even, never below 0
  uint8_t credit;  // 255 - Round(t / 15), never below 0
};

class Part3FadeTest : public Part3Test, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(Part3FadeTest, FlashAndCreditFadeOutInStepOne) {
  const FadeCase& c = GetParam();
  At(0);
  if (c.t > 0) At(c.t);
  EXPECT_EQ(Demo.FlashSprite->Alpha, c.flash);
  EXPECT_EQ(Demo.CreditSprite3->Alpha, c.credit);
}

INSTANTIATE_TEST_SUITE_P(Times, Part3FadeTest,
                         ::testing::Values(FadeCase{0, 255, 255}, FadeCase{2, 255, 255},  // 0.5 rounds to 0
                                           FadeCase{6, 253, 255},                         // 1.5 rounds to 2
                                           FadeCase{10, 253, 254},                        // 2.5 rounds to 2
                                           FadeCase{400, 155, 228}, FadeCase{1018, 1, 187},  // 254.5 rounds to 254
                                           FadeCase{1019, 0, 187}, FadeCase{1022, 0, 187},
                                           FadeCase{3817, 0, 1}, FadeCase{3818, 0, 0},
                                           FadeCase{5000, 0, 0}));  // clamped, never wrapped

TEST_F(Part3Test, CreditIsDrawnInStepOneOnly) {
  At(0);
  QvNull().ClearCalls();
  At(3000);
  EXPECT_EQ(Draws(Demo.CreditSprite3), 1);
  EXPECT_EQ(Draws(Demo.FlashSprite), 0);  // faded out: not drawn at all
  Play(3100, 6386, 100);
  At(6386);  // step 2 from this frame's update on
  QvNull().ClearCalls();
  At(6400);
  EXPECT_EQ(Draws(Demo.CreditSprite3), 0);
}

// --- beat clock and bars -----------------------------------------------------------------

TEST_F(Part3Test, BeforeTheBeatClockTheBarIsBareAndOutOfView) {
  At(0);
  QvNull().ClearCalls();
  At(3000);
  EXPECT_EQ(Demo.Part3.BeatCount, 0);
  EXPECT_EQ(Demo.BarFront->Texture.Get(), nullptr);  // design 0 does not exist
  EXPECT_TRUE(BoundWrappers().empty());
  EXPECT_FLOAT_EQ(Demo.Part3.BarX1, -30.0f);
  EXPECT_EQ(Demo.Part3.BeatTime, Begin + 3000);
}

struct BeatCase {
  uint32_t t;
  int32_t beatCount;
  uint32_t beatTime;  // scene time
  float barX1, barX2;
  std::vector<int> bound;  // designs on the bars: reflection pass, then the bars themselves
};

// Frames at exactly these scene times, in this order.
TEST_F(Part3Test, BeatClockSlidesTheBarsInAndSwapsTheSlotsOnEveryBeat) {
  Play(0, 6386, 50);
  At(6386);  // step change: step 1 ran once more
  ASSERT_EQ(Demo.SceneStep, 2u);
  ASSERT_EQ(Demo.Part3.BeatCount, 0);
  const std::vector<BeatCase> cases = {
      {6390, 1, 6390, -30.0f, -30.0f, {1, 1}},  // only starts the clock
      {6490, 1, 6390, -20.0f, 100.0f / 30, {1, 1}},
      {6690, 1, 6390, 0.0f, 10.0f, {1, 1}},         // in the middle after 300 ms
      {7000, 1, 6390, 0.0f, 610.0f / 30, {1, 1}},   // stays there
      {7201, 2, 7201, 0.0f, -30.0f, {1, 2, 1, 2}},  // second beat: slot 2 brings design 2
      {7301, 2, 7201, 100.0f / 30, -20.0f, {1, 2, 1, 2}},
      {8012, 3, 8012, -30.0f, 0.0f, {3, 2, 3, 2}},
      {8300, 3, 8012, -1.2f, 288.0f / 30, {3, 2, 3, 2}},
  };
  for (const BeatCase& c : cases) {
    SCOPED_TRACE("t = " + std::to_string(c.t));
    QvNull().ClearCalls();
    At(c.t);
    EXPECT_EQ(Demo.Part3.BeatCount, c.beatCount);
    EXPECT_EQ(Demo.Part3.WrapperIndex, c.beatCount);
    EXPECT_EQ(Demo.Part3.BeatTime, Begin + c.beatTime);
    EXPECT_NEAR(Demo.Part3.BarX1, c.barX1, 1e-5);
    EXPECT_NEAR(Demo.Part3.BarX2, c.barX2, 1e-5);
    EXPECT_EQ(BoundWrappers(), c.bound);
  }
}

// A stall advances the clock by one beat per frame, never skipping a design.
TEST_F(Part3Test, AfterAStallTheBeatsCatchUpOnePerFrame) {
  Play(0, 6386, 100);
  At(6386);
  At(6400);  // first beat
  At(9000);  // 2600 ms later: three beats behind
  EXPECT_EQ(Demo.Part3.BeatCount, 2);
  EXPECT_EQ(Demo.Part3.BeatTime, Begin + 6400 + 811);
  At(9001);
  At(9002);
  EXPECT_EQ(Demo.Part3.BeatCount, 4);
  EXPECT_EQ(Demo.Part3.WrapperIndex, 4);
  At(9003);
  EXPECT_EQ(Demo.Part3.BeatCount, 4);  // caught up: 6400 + 3 * 811 = 8833
}

TEST_F(Part3Test, AtSixtyFramesPerSecondTheDesignsRunFromOneToTwentyFive) {
  std::vector<int> firstOfBeat;  // design of the newest bar whenever a beat begins
  int32_t lastCount = 0;
  bool outOfRange = false;
  for (uint32_t k = 0; Engine->UpdateProc == &Part3Update; ++k) {
    QvNull().ClearCalls();
    At(At60(k));
    if (Demo.Part3.BeatCount != lastCount) {
      firstOfBeat.push_back(Demo.Part3.WrapperIndex);
      lastCount = Demo.Part3.BeatCount;
    }
    for (int design : BoundWrappers()) outOfRange |= design < 1 || design > WrapperTextureCount;
  }
  std::vector<int> expected;
  for (int n = 1; n <= 25; ++n) expected.push_back(n);
  EXPECT_EQ(firstOfBeat, expected);
  EXPECT_FALSE(outOfRange);
}

// --- strobe ------------------------------------------------------------------------------

TEST_F(Part3Test, StrobeShowsTwoBlackFramesInFiveAtSixtyFramesPerSecond) {
  uint32_t k = 0;
  for (; Demo.SceneStep != 4; ++k) {
    At(At60(k));
    ASSERT_EQ(Demo.FadeSprite->Alpha, 0) << "black before the strobe, t = " << At60(k);
  }
  std::string pattern;
  int drawnBlack = 0;
  for (int n = 0; n < 16; ++n, ++k) {
    QvNull().ClearCalls();
    At(At60(k));
    pattern += Demo.FadeSprite->Alpha == 255 ? 'B' : (Demo.FadeSprite->Alpha == 0 ? '-' : '?');
    drawnBlack += Draws(Demo.FadeSprite);
  }
  // The first period starts on its own frame and so shows three.
  EXPECT_EQ(pattern, "BBB---BB---BB---");
  EXPECT_EQ(drawnBlack, 7);
}

// Black below 40 ms into a period; the period ends at its first frame past 80 ms, which
// is itself clear.
TEST_F(Part3Test, StrobePeriodEdges) {
  Play(0, 23513, 100);
  At(23513);
  ASSERT_EQ(Demo.SceneStep, 4u);
  const uint32_t s0 = 23520;
  const struct {
    uint32_t after;  // ms after s0
    char mark;
    uint32_t periodStart;  // ms after s0
  } cases[] = {{0, 'B', 0},   {39, 'B', 0},  {40, '-', 0},   {80, '-', 0},
               {81, '-', 81}, {82, 'B', 81}, {120, 'B', 81}, {121, '-', 81}};
  for (const auto& c : cases) {
    At(s0 + c.after);
    SCOPED_TRACE("t = s0 + " + std::to_string(c.after));
    EXPECT_EQ(Demo.FadeSprite->Alpha == 255 ? 'B' : (Demo.FadeSprite->Alpha == 0 ? '-' : '?'), c.mark);
    EXPECT_EQ(Demo.Part3.StrobeTime, Begin + s0 + c.periodStart);
  }
}

// --- camera ------------------------------------------------------------------------------

TEST_F(Part3Test, CameraSwaysAndPullsBackDuringStepOneOnly) {
  struct CameraCase {
    uint32_t t;
    float x, z;
  };
  const CameraCase cases[] = {
      {0, 1.0f, -6.5f},
      {2000, std::cos(0.5f), -7.5f},
      {6385, std::cos(6385.0f / 4000), -6.5f - 6385.0f / 2000},
      {6386, std::cos(6386.0f / 4000), -6.5f - 6386.0f / 2000},  // step 1 runs once more
      {10000, std::cos(2.5f), -6.5f - 6386.0f / 2000},           // and stays there
      {25000, std::cos(6.25f), -6.5f - 6386.0f / 2000},
  };
  TzelD3D* d3d = Engine->D3D;
  for (const CameraCase& c : cases) {
    At(c.t);
    SCOPED_TRACE("t = " + std::to_string(c.t));
    EXPECT_NEAR(d3d->CameraX, c.x, 1e-6);
    EXPECT_NEAR(d3d->CameraZ, c.z, 1e-5);
    EXPECT_FLOAT_EQ(d3d->CameraY, 2.5f);
    EXPECT_EQ(d3d->TargetX, 0.0f);
    EXPECT_EQ(d3d->CameraRoll, 0.0f);
  }
}

// --- fountain ----------------------------------------------------------------------------

TEST_F(Part3Test, FountainRunsAtAQuarterOfTheFrameTime) {
  At(0);  // frame time 16
  EXPECT_FLOAT_EQ(ParticleClock, 0.004f);
  ASSERT_EQ(Demo.Part3.Fountain->Count, 100u);
  const float firstBatch = ParticleClock;
  for (const TParticle* p = Demo.Part3.Fountain->Live; p; p = p->Next) ASSERT_EQ(p->Pos, p->Pos0);
  At(100);  // frame time 100
  EXPECT_FLOAT_EQ(ParticleClock, 0.029f);
  At(110);  // frame time 10: an integer division would stop the clock here
  EXPECT_FLOAT_EQ(ParticleClock, 0.0315f);
  EXPECT_LE(Demo.Part3.Fountain->Count, 200u);
  EXPECT_GT(Demo.Part3.Fountain->Count, 100u);
  int moved = 0, stood = 0;
  for (const TParticle* p = Demo.Part3.Fountain->Live; p; p = p->Next)
    if (p->Time0 == firstBatch) (p->Pos == p->Pos0 ? stood : moved) += 1;
  EXPECT_GT(moved, 50);
  EXPECT_EQ(stood, 0);
}

// The scene itself draws no random numbers; the fountain draws four per particle it emits.
TEST_F(Part3Test, RandomNumbersAreDrawnOnlyForEmittedParticles) {
  for (uint32_t t : {0u, 16u, 33u, 50u, 2000u, 2016u}) {
    SCOPED_TRACE("t = " + std::to_string(t));
    const uint32_t before = RandomState();
    At(t);
    EXPECT_EQ(RandomState(), StateAfter(before, 4 * EmittedLastUpdate()));
  }
  EXPECT_EQ(Demo.Part3.Fountain->Count, 200u);  // refilled to the limit
  const uint32_t before = RandomState();
  Part3Update(16);  // update alone: no draw
  EXPECT_EQ(RandomState(), before);
}

}  // namespace

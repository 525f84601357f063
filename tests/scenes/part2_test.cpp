// The second scene on the null device: its bar model, its timeline (steps, flashes,
// credits, strobes, beat flashes, camera) and the bar stream it shares with the fourth
// scene (spawns, removal, tremble, drawing of the rows and the fog layers).
#include <cmath>
#include <string>
#include <vector>

#include "demo/part3.h"
#include "part24_fixture.h"

namespace {

using qvtest::CallIndices;
using qvtest::RenderStateBefore;

// Translation rows of the world matrices sent since the log was cleared.
std::vector<D3DXVECTOR3> WorldTranslations() {
  // The D3D matrices follow the row-vector convention, so the translation sits in the fourth row,
  // _41 to _43. The result keeps the order of the SetTransform calls, which lets tests find a
  // given panel or layer by index.
  std::vector<D3DXVECTOR3> out;
  for (const D3DMATRIX& m : qvtest::TransformsSet(D3DTS_WORLD)) out.emplace_back(m._41, m._42, m._43);
  return out;
}

}  // namespace

// --- the bar stream, in both bar scenes ------------------------------------------------

template <class Scene>
class BarStreamTest : public BarSceneTest {
 protected:
  // Installs the scene but runs no frame: CurrentPart still holds the previous scene's number and
  // the demo clock stands 16 ms before Begin. Start-up happens in the first Update or Frame that
  // follows.
  void EnterScene() { Enter(Scene::Update, Scene::Render, Scene::PreviousPart); }

  // Slots are numbered from 1 to 100, so index 0 is left out of the count.
  static int ActiveCount() {
    int n = 0;
    for (int i = 1; i <= 100; ++i) n += Scene::Slots()[i].Active ? 1 : 0;
    return n;
  }
};

using BarScenes = ::testing::Types<SecondScene, FourthScene>;
// Runs every TYPED_TEST below once per scene type. The fixture is a template, so inherited members
// have to be reached through this->.
TYPED_TEST_SUITE(BarStreamTest, BarScenes);

// Follows the generator alongside the slots: the local state moves on one draw per slot, so each
// design is checked against the very draw that must have produced it.
TYPED_TEST(BarStreamTest, StartUpSeedsTenBarsWithTenDrawsOfTheGenerator) {
  RandomSeed(777);
  this->EnterScene();
  this->Update(0);

  EXPECT_EQ(Demo.CurrentPart, TypeParam::Number);
  EXPECT_EQ(RandomState(), this->StateAfter(777, 10)) << "the first frame draws only the ten designs";
  uint32_t state = 777;
  for (int i = 1; i <= 10; ++i) {
    const auto& slot = TypeParam::Slots()[i];
    SCOPED_TRACE(i);
    EXPECT_TRUE(slot.Active);
    EXPECT_FLOAT_EQ(slot.StartZ, TypeParam::SeedZ(i));
    EXPECT_FLOAT_EQ(slot.Position.x, 0.0f);
    EXPECT_FLOAT_EQ(slot.Position.y, -2.0f);
    EXPECT_FLOAT_EQ(slot.Position.z, TypeParam::SeedZ(i));
    EXPECT_FLOAT_EQ(slot.Angle, this->Radians(90.0f));
    EXPECT_EQ(slot.SpawnTime, this->Begin);
    // A draw below 26 gives 0 to 25, and adding 1 maps it to the design numbers 1 to 26.
    EXPECT_EQ(slot.TextureIndex, static_cast<int32_t>(this->NextRandom(state, 26)) + 1);
    state = this->StateAfter(state, 1);
  }
  EXPECT_EQ(this->ActiveCount(), 10);
  // The two scenes write the seed formula differently, 70 - 7 * (slot - 1) and 77 - 7 * slot, but
  // both run from 70 down to 7 in steps of 7. These lines pin the two ends.
  EXPECT_FLOAT_EQ(TypeParam::SeedZ(1), 70.0f);
  EXPECT_FLOAT_EQ(TypeParam::SeedZ(10), 7.0f);
}

TYPED_TEST(BarStreamTest, SpawnBacklogIsWorkedOffOneBarPerFrame) {
  struct Case {
    uint32_t t;
    int active;
    uint32_t lastSpawn;  // scene time
  };
  // The rows run on one continuous scene and build on each other. After the stall at 1000 the
  // clock goes from 140 to 280, then each frame adds one bar and 140 ms until it reads 980. At
  // 1006 only 26 ms have passed since then, so nothing spawns. No seeded bar leaves before 1141
  // ms, so the count can only grow here.
  const Case cases[] = {
      {140, 10, 0},     // due only after more than 140 ms
      {141, 11, 140},   //
      {1000, 12, 280},  // a stall: one bar, the clock advances by 140 only
      {1001, 13, 420}, {1002, 14, 560}, {1003, 15, 700}, {1004, 16, 840}, {1005, 17, 980},
      {1006, 17, 980},  // caught up
  };
  this->EnterScene();
  this->Update(0);
  for (const Case& c : cases) {
    this->Update(c.t);
    SCOPED_TRACE(c.t);
    EXPECT_EQ(this->ActiveCount(), c.active);
    EXPECT_EQ(TypeParam::LastSpawnTime(), this->Begin + c.lastSpawn);
  }
  // The ten seeds fill slots 1 to 10, so the first spawned bar lands in slot 11.
  const auto& spawned = TypeParam::Slots()[11];
  EXPECT_FLOAT_EQ(spawned.StartZ, 70.0f);
  // The bar's own time is that of the frame that spawned it, 141, and not the spawn clock's 140.
  // Movement is measured from it.
  EXPECT_EQ(spawned.SpawnTime, this->Begin + 141);
  EXPECT_FLOAT_EQ(spawned.Position.x, 0.0f);
  EXPECT_FLOAT_EQ(spawned.Position.y, -2.0f);
  EXPECT_GE(spawned.TextureIndex, 1);
  EXPECT_LE(spawned.TextureIndex, 26);
}

TYPED_TEST(BarStreamTest, FullSlotsSkipTheSpawnWithoutDrawingTheGenerator) {
  this->EnterScene();
  this->Update(0);
  // Occupies every slot with bars so far away that none can reach the removal limit of -50 during
  // the test.
  for (int i = 1; i <= 100; ++i) {
    auto& slot = TypeParam::Slots()[i];
    slot.Active = true;
    slot.StartZ = 1000.0f;
    slot.SpawnTime = this->Begin;
  }
  // A tremble takes a draw from the generator too. Setting its clock to the frame's own time keeps
  // it from coming due, so a change of the generator could only come from the spawn.
  TypeParam::LastShakeTime() = this->Begin + 150;  // no tremble in this frame
  uint32_t before = RandomState();
  this->Update(150);
  EXPECT_EQ(TypeParam::LastSpawnTime(), this->Begin + 140) << "the spawn clock still advances";
  EXPECT_EQ(RandomState(), before);
  EXPECT_EQ(this->ActiveCount(), 100);

  // Opens one gap in the middle. The clock stands at 140, so at 300 a spawn is due again (160 ms)
  // and has to find slot 57.
  TypeParam::Slots()[57].Active = false;
  TypeParam::LastShakeTime() = this->Begin + 300;
  before = RandomState();
  this->Update(300);
  const auto& slot = TypeParam::Slots()[57];
  EXPECT_TRUE(slot.Active);
  EXPECT_EQ(slot.SpawnTime, this->Begin + 300);
  EXPECT_EQ(RandomState(), this->StateAfter(before, 2)) << "turn-over draw, then design draw";
  // The design comes from the second draw, so it is predicted from the state one draw after
  // `before`; the turn-over below uses `before` itself. Swapping the two draws would break both
  // checks.
  EXPECT_EQ(slot.TextureIndex, static_cast<int32_t>(this->NextRandom(this->StateAfter(before, 1), 26)) + 1);
  EXPECT_FLOAT_EQ(slot.Angle, this->Radians(this->NextRandom(before, 10) == 4 ? 270.0f : 90.0f));
}

TYPED_TEST(BarStreamTest, ABarIsTurnedOverWhenTheFirstDrawIsFour) {
  for (const bool four : {true, false}) {
    SCOPED_TRACE(four);
    // Finds the smallest seed whose first draw below 10 is a 4, or is not, depending on the pass.
    // This keeps the test independent of hand-picked seeds.
    uint32_t seed = 1;
    while ((this->NextRandom(seed, 10) == 4) != four) ++seed;
    // The second pass starts the scene anew in the same fixture, so the step left over from the
    // first pass is cleared before entering.
    Demo.SceneStep = 0;
    this->EnterScene();
    this->Update(0);
    TypeParam::LastShakeTime() = this->Begin + 141;
    // Seeding has to come after Update(0), whose start-up uses ten draws. With the tremble held
    // back above, the spawn's turn-over draw is then the first one from this seed.
    RandomSeed(seed);
    this->Update(141);
    EXPECT_FLOAT_EQ(TypeParam::Slots()[11].Angle, this->Radians(four ? 270.0f : 90.0f));
    // Frees the slot so that the next pass can spawn into slot 11 again.
    TypeParam::Slots()[11].Active = false;
  }
}

TYPED_TEST(BarStreamTest, BarsAreRemovedBelowMinus50AndNotAtMinus50) {
  struct Case {
    uint32_t t;
    int slot;
    float z;
    bool active;
  };
  // Bars move 0.05 units per ms: from 7 to -50 is 57 units, or 1140 ms, and from 70 it is 120
  // units, or 2400 ms. Exactly -50 still counts as active. The frame that removes a bar still
  // writes its new position, hence -50.05 in an inactive slot.
  const Case cases[] = {
      {1140, 10, -50.0f, true},    // start z 7: -50 after 1140 ms
      {1141, 10, -50.05f, false},  //
      {2399, 1, -49.95f, true},    // start z 70: -50 after 2400 ms
      {2400, 1, -50.0f, true},     //
      {2401, 1, -50.05f, false},
  };
  this->EnterScene();
  this->Update(0);
  for (const Case& c : cases) {
    // The spawn clock lags far behind in these frames, so a new bar is due at 1141 as well. Slot
    // 10 must nevertheless read inactive after that frame, not already refilled.
    this->Update(c.t);
    SCOPED_TRACE(c.t);
    const auto& slot = TypeParam::Slots()[c.slot];
    EXPECT_FLOAT_EQ(slot.Position.z, c.z);
    EXPECT_EQ(slot.Active, c.active);
  }
}

TYPED_TEST(BarStreamTest, TargetTremblesOnceEvery20ms) {
  struct Case {
    uint32_t t;
    bool trembles;
    uint32_t lastShake;  // scene time after the frame
  };
  // A tremble is due once at least 20 ms have passed, and the clock moves by 20 rather than to the
  // current time. At 75 it goes from 20 to 40, at 76 to 60, and at 79 only 19 ms have passed. All
  // times stay below 141, so no spawn draws from the generator in between.
  const Case cases[] = {
      {10, false, 0}, {20, true, 20}, {75, true, 40},  // late: one step per frame
      {76, true, 60}, {79, false, 60},
  };
  this->EnterScene();
  this->Update(0);
  TzelD3D* d3d = Engine->D3D;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    // Taken afresh for each case, because every tremble moves the generator on by one draw.
    const uint32_t before = RandomState();
    const float oldX = d3d->TargetX;
    this->Update(c.t);
    EXPECT_EQ(TypeParam::LastShakeTime(), this->Begin + c.lastShake);
    if (!c.trembles) {
      EXPECT_EQ(RandomState(), before);
      EXPECT_EQ(d3d->TargetX, oldX);
      continue;
    }
    // The swing follows the absolute demo time, not the scene time, so Begin is part of the angle.
    // The random part, 0 to 0.079, is added to X alone.
    const double now = this->Begin + c.t;
    const double r = this->NextRandom(before, 80) / 1000.0;
    EXPECT_NEAR(d3d->TargetX, std::cos(now / 150.0) * 0.1 + r, 1e-6);
    EXPECT_NEAR(d3d->TargetY, std::sin(now / 150.0) * 0.1, 1e-6);
    EXPECT_EQ(d3d->TargetZ, 0.0f);
    EXPECT_EQ(RandomState(), this->StateAfter(before, 1));
  }
}

TYPED_TEST(BarStreamTest, StrobePeriodsAreBlackFor40msAndEndPast80ms) {
  struct Case {
    uint32_t d;          // ms after the strobe's first frame
    bool black;
    uint32_t periodStart;  // ms after the strobe's first frame
  };
  // The first frame is black at once. At 80 the old period still holds, and 81 restarts it, but
  // that restarting frame is not black yet. A later frame inside the new period is: 120 is 39 ms
  // in and black, 121 is 40 ms in and clear.
  const Case cases[] = {{0, true, 0},   {39, true, 0},   {40, false, 0},   {80, false, 0},
                        {81, false, 81}, {120, true, 81}, {121, false, 81}};
  const uint32_t step = TypeParam::StrobeStepStart;
  this->EnterScene();
  // Stops short of the step's start, so the next Update lands on it exactly. The strobe begins one
  // frame later, here 10 ms on, and that frame is the origin for the table's times.
  this->UpdateAt60(0, step);
  this->Update(step);
  const uint32_t first = step + 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    this->Update(first + c.d);
    EXPECT_EQ(this->StrobeMark(), c.black ? 'B' : '-');
    EXPECT_EQ(TypeParam::StrobeTime(), this->Begin + first + c.periodStart);
  }
}

TYPED_TEST(BarStreamTest, RenderOfThePreviousScenesLastFrameDrawsNothing) {
  this->EnterScene();
  const uint32_t frames = Demo.FrameCounter;
  QvNull().ClearCalls();
  // Calls the render half directly, with no update since entering. CurrentPart is still the
  // previous scene's number, so the frame must neither draw nor be counted.
  Engine->RenderProc(16);
  EXPECT_TRUE(QvNull().Calls().empty()) << QvNull().Calls().front().ToString();
  EXPECT_EQ(Demo.FrameCounter, frames);
}

TYPED_TEST(BarStreamTest, RowsAreDrawnThreeAbreastThenNinetyFiveFogLayers) {
  this->EnterScene();
  QvNull().ClearCalls();
  this->Frame(this->Begin);

  // Ten bars in three copies of six panels make 180 draws, and the fog layers bring the total to
  // 275.
  EXPECT_EQ(this->CountCalls("DrawPrimitive"), 10 * 3 * 6 + 95);
  const std::vector<D3DXVECTOR3> world = WorldTranslations();
  ASSERT_EQ(world.size(), size_t{10 * 3 * 6 + 95});
  // The front panel leads every copy: it sits 0.28125 in front of the bar's centre,
  // which the 90-degree pitch (plus or minus 10) turns almost straight up.
  const float copyX[3] = {0.0f, -9.5f, 9.5f};
  const float copyY[3] = {-2.0f, -1.1f, -1.1f};
  for (int i = 1; i <= 10; ++i)
    for (int copy = 0; copy < 3; ++copy) {
      SCOPED_TRACE(testing::Message() << "slot " << i << " copy " << copy);
      // The list runs by slot, then copy, then panel, with six entries per copy. Slot 2, copy 1
      // starts at ((2 - 1) * 3 + 1) * 6 = 24.
      const D3DXVECTOR3& front = world[static_cast<size_t>(((i - 1) * 3 + copy) * 6)];
      // A tilt of 10 degrees shifts the panel by 0.28125 * sin 10°, about 0.049, and lowers it by
      // about 0.004. The tolerances of 0.06 and 0.01 leave room for just that.
      EXPECT_NEAR(front.x, copyX[copy], 0.06f);
      EXPECT_NEAR(front.y, copyY[copy] + 0.28125f, 0.01f);
      EXPECT_NEAR(front.z, TypeParam::SeedZ(i), 0.06f);
    }
  for (int n = 95; n >= 1; --n) {
    // Layers follow the 180 bar entries and are drawn with n counting down: n = 95 is entry 180 at
    // z = -190, and n = 1 is entry 274 at z = 92.
    const D3DXVECTOR3& layer = world[static_cast<size_t>(180 + 95 - n)];
    EXPECT_FLOAT_EQ(layer.y, -2.0f);
    EXPECT_FLOAT_EQ(layer.z, static_cast<float>(95 - 3 * n)) << n;
  }
  // One bar model serves all slots and is given a new texture for each, so after the frame it
  // still carries the design of slot 10, the last one drawn.
  EXPECT_EQ(Demo.BarFront->Texture.Get(), WrapperTexture(TypeParam::Slots()[10].TextureIndex));

  // 2700 ms later every layer has come 10 units closer.
  QvNull().ClearCalls();
  this->Frame(this->Begin + 2700);
  const std::vector<D3DXVECTOR3> later = WorldTranslations();
  // The number of bars differs by now, since the seeds have all passed -50, so the layers are
  // counted from the end of the list.
  ASSERT_GE(later.size(), size_t{95});
  EXPECT_FLOAT_EQ(later[later.size() - 95].z, -200.0f);
  EXPECT_FLOAT_EQ(later.back().z, 82.0f);
  // The fog's turn uses the absolute demo time, one radian per 20 seconds, and not the time since
  // the scene began.
  EXPECT_NEAR(Demo.FogPlane->Rotation.z, this->Radians(1.0f) - (this->Begin + 2700) / 20000.0, 1e-6);
}

TYPED_TEST(BarStreamTest, FogLayersShareStatesSetOnceAndPutTheirStatesBack) {
  this->EnterScene();
  IDirect3DDevice9* device = this->Device();
  // Sets values that differ from those the fog pass uses, so that a state it fails to put back
  // shows up in the checks after the frame.
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
  device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR2);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  QvNull().ClearCalls();
  this->Frame(this->Begin);

  const std::vector<size_t> draws = CallIndices("DrawPrimitive");
  ASSERT_GE(draws.size(), size_t{95});
  const size_t firstLayer = draws[draws.size() - 95];
  const size_t lastLayer = draws.back();
  // The range spans the first to the last layer draw. Any state call inside it would mean that
  // states are set per layer, 95 times a frame, instead of once.
  for (size_t i = firstLayer; i <= lastLayer; ++i) {
    const std::string& name = QvNull().Calls()[i].name;
    EXPECT_TRUE(name != "SetRenderState" && name != "SetTextureStageState" && name != "GetRenderState")
        << "between the layers: " << QvNull().Calls()[i].ToString();
  }
  // With depth writes off and blending by source alpha onto ONE, the layers add light to the
  // picture without hiding each other.
  EXPECT_EQ(RenderStateBefore(firstLayer, D3DRS_ZWRITEENABLE, 99), DWORD{FALSE});
  EXPECT_EQ(RenderStateBefore(firstLayer, D3DRS_ALPHABLENDENABLE, 99), DWORD{TRUE});
  EXPECT_EQ(RenderStateBefore(firstLayer, D3DRS_SRCBLEND, 99), DWORD{D3DBLEND_SRCALPHA});
  EXPECT_EQ(RenderStateBefore(firstLayer, D3DRS_DESTBLEND, 99), DWORD{D3DBLEND_ONE});
  EXPECT_EQ(RenderStateBefore(firstLayer, D3DRS_FOGENABLE, 99), DWORD{TRUE});

  EXPECT_EQ(this->RenderState(D3DRS_SRCBLEND), DWORD{D3DBLEND_DESTCOLOR});
  EXPECT_EQ(this->RenderState(D3DRS_DESTBLEND), DWORD{D3DBLEND_ZERO});
  EXPECT_EQ(this->RenderState(D3DRS_DIFFUSEMATERIALSOURCE), DWORD{D3DMCS_COLOR2});
  DWORD arg = 0, op = 0;
  device->GetTextureStageState(0, D3DTSS_ALPHAARG1, &arg);
  device->GetTextureStageState(0, D3DTSS_ALPHAOP, &op);
  EXPECT_EQ(arg, DWORD{D3DTA_TEXTURE});
  EXPECT_EQ(op, DWORD{D3DTOP_MODULATE});
  EXPECT_EQ(this->RenderState(D3DRS_ALPHABLENDENABLE), DWORD{FALSE});
  EXPECT_EQ(this->RenderState(D3DRS_ZWRITEENABLE), DWORD{TRUE});
  EXPECT_EQ(this->RenderState(D3DRS_FOGENABLE), DWORD{FALSE});
}

// --- the second scene ----------------------------------------------------------------

class SecondSceneTest : public BarSceneTest {
 protected:
  void EnterScene() { Enter(Part2Update, Part2Render, 1); }
};

TEST_F(SecondSceneTest, InitBuildsTheSixPanelBarAndTheFogPlane) {
  struct Panel {
    float width, height;
    IDirect3DTexture9* texture;
    D3DXVECTOR3 place;
    float pitch, yaw;  // degrees
  };
  // The panels form a closed box of 5 x 9 x 0.5625. Each sits half a dimension from the centre
  // (0.28125, 2.5, 4.5) and is turned by 90, 180 or 270 degrees to its side. The row order is also
  // the order of Items.
  const Panel panels[] = {
      {5, 9, Demo.WrapperFrontTexture, {0, 0, -0.28125f}, 0, 0},
      {5, 9, Demo.WrapperBackTexture, {0, 0, 0.28125f}, 0, 180},
      {0.5625f, 9, Demo.WrapperSideTexture, {-2.5f, 0, 0}, 0, 90},
      {0.5625f, 9, Demo.WrapperSideTexture, {2.5f, 0, 0}, 0, 270},
      {5, 0.5625f, Demo.WrapperTopTexture, {0, 4.5f, 0}, 90, 0},
      {5, 0.5625f, Demo.WrapperTopTexture, {0, -4.5f, 0}, 270, 0},
  };
  ASSERT_NE(Demo.BarSet, nullptr);
  ASSERT_EQ(Demo.BarSet->Items.size(), 6u);
  // BarFront is another pointer to the first panel, not an object of its own.
  EXPECT_EQ(Demo.BarFront, Demo.BarSet->Items[0]);
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const TdroObject* object = Demo.BarSet->Items[i];
    const Panel& want = panels[i];
    // Without this, a texture that failed to load would compare equal to an unset one, null
    // against null, and the next check would pass.
    ASSERT_NE(want.texture, nullptr);
    EXPECT_EQ(object->Texture.Get(), want.texture);
    EXPECT_TRUE(object->Textured);
    EXPECT_TRUE(object->StretchTexture);
    EXPECT_EQ(object->CullMode, DWORD{D3DCULL_CCW});
    EXPECT_EQ(object->PrimitiveCount, 2);
    EXPECT_FLOAT_EQ(object->Dimensions[0], want.width);
    EXPECT_FLOAT_EQ(object->Dimensions[1], want.height);
    EXPECT_EQ(object->LocalPosition, want.place);
    EXPECT_FLOAT_EQ(object->Rotation.x, Radians(want.pitch));
    EXPECT_FLOAT_EQ(object->Rotation.y, Radians(want.yaw));
  }
  EXPECT_FLOAT_EQ(Demo.BarSet->Rotation.x, Radians(90));
  EXPECT_FLOAT_EQ(Demo.BarSet->Rotation.y, Radians(90));
  EXPECT_EQ(Demo.BarSet->Position, D3DXVECTOR3(0, -1, 0));

  ASSERT_NE(Demo.FogPlane, nullptr);
  EXPECT_EQ(Demo.FogPlane->Texture.Get(), Demo.FogTexture);
  EXPECT_TRUE(Demo.FogPlane->Textured);
  EXPECT_FALSE(Demo.FogPlane->StretchTexture);
  EXPECT_EQ(Demo.FogPlane->CullMode, DWORD{D3DCULL_NONE});
  EXPECT_FLOAT_EQ(Demo.FogPlane->Dimensions[0], 30.0f);
  EXPECT_EQ(Demo.FogPlane->PrimitiveCount, 2);
}

TEST_F(SecondSceneTest, FreeReleasesTheSharedObjectsAndMayRunAgain) {
  const int buffers = QvNull().Live(QvNullKind::VertexBuffer);
  Part2Free();
  EXPECT_EQ(Demo.BarSet, nullptr);
  EXPECT_EQ(Demo.BarFront, nullptr);
  EXPECT_EQ(Demo.FogPlane, nullptr);
  // BarFront shares the first panel, so the count falls by seven and not eight.
  EXPECT_EQ(QvNull().Live(QvNullKind::VertexBuffer), buffers - 7) << "six panels and the fog plane";
  // TearDown calls Part2Free as well, so a repeated call on already emptied pointers is part of
  // normal use.
  Part2Free();  // nothing left to free
  EXPECT_EQ(QvNull().ExtraReleases(), 0);
}

TEST_F(SecondSceneTest, StartUpSetsCameraFogLightAndBlur) {
  EnterScene();
  Update(0);
  TzelD3D* d3d = Engine->D3D;
  EXPECT_EQ(Demo.SceneStep, 1u);
  EXPECT_EQ(Demo.SceneStartTime, Begin);
  EXPECT_EQ(Demo.StepStartTime, Begin);
  EXPECT_EQ(Demo.Part2.Stream.LastSpawnTime, Begin);
  EXPECT_EQ(Demo.Part2.Stream.LastShakeTime, Begin);
  EXPECT_EQ(D3DXVECTOR3(d3d->CameraX, d3d->CameraY, d3d->CameraZ), D3DXVECTOR3(0, 0, -10));
  EXPECT_FLOAT_EQ(d3d->CameraPitch, Radians(350));
  EXPECT_FLOAT_EQ(d3d->CameraYaw, Radians(20));
  EXPECT_FLOAT_EQ(d3d->CameraRoll, Radians(40)) << "the start-up's 17 degrees is replaced at once";
  // Direct3D 9 takes float render states as their raw bits in a DWORD, so the expected value is
  // converted the same way.
  EXPECT_EQ(RenderState(D3DRS_FOGSTART), TzelD3D::FloatBits(40.0f));
  EXPECT_EQ(RenderState(D3DRS_FOGEND), TzelD3D::FloatBits(60.0f));
  EXPECT_EQ(RenderState(D3DRS_FOGCOLOR), 0xFF000000u);
  EXPECT_EQ(RenderState(D3DRS_AMBIENT), 0x00FFFFFFu);
  EXPECT_FLOAT_EQ(Demo.Lights[0].Diffuse.r, 0.5f);
  EXPECT_FLOAT_EQ(Demo.Lights[0].Range, 100.0f);
  const D3DVECTOR& dir = Demo.Lights[0].Direction;
  EXPECT_NEAR(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z, 1.0f, 1e-6);
  // Normalising changes the length but not the ratio of the components, so the direction can be
  // checked without knowing the scale factor.
  EXPECT_NEAR(dir.y / dir.x, -0.7f / std::cos(Radians(30)), 1e-5);
  EXPECT_EQ(Demo.PostEffectMode, 1);
  EXPECT_FLOAT_EQ(Demo.BlurLevel, 4.0f);
  EXPECT_EQ(Demo.FadeSprite->Alpha, 0);
}


TEST_F(SecondSceneTest, TheHandOverFrameDrawsNothing) {
  EnterScene();
  // Runs the whole scene up to its last frame before 25946, the time at which the scene ends.
  UpdateAt60(0, 25946);
  const uint32_t frames = Demo.FrameCounter;
  QvNull().ClearCalls();
  // Frame runs update and then render. The update ends the scene and sets the step back to 0, so
  // the render of that same frame must leave the picture and the frame counter alone.
  Frame(Begin + 25946);
  EXPECT_EQ(Demo.SceneStep, 0u);
  EXPECT_EQ(Demo.FrameCounter, frames);
  EXPECT_EQ(CountCalls("Clear"), 0);
  EXPECT_EQ(CountCalls("DrawPrimitive") + CountCalls("DrawPrimitiveUP"), 0);
}

TEST_F(SecondSceneTest, StartFlashFadesOutWithinHalfASecondRoundingTiesToEven) {
  struct Case {
    uint32_t t;
    uint8_t alpha;
  };
  // Alpha is 255 minus t / 2, rounded, and stays at 0 from 510 ms on instead of wrapping. At 509
  // the half is 254.5, which rounds to the even 254 and leaves 1.
  const Case cases[] = {{0, 255},   {1, 255},   {3, 253},  {5, 253},  // 1.5 -> 2, 2.5 -> 2
                        {100, 205}, {509, 1},   {510, 0},  {511, 0},  {3000, 0}};
  EnterScene();
  for (const Case& c : cases) {
    Update(c.t);
    EXPECT_EQ(Demo.FlashSprite->Alpha, c.alpha) << c.t;
  }
}

TEST_F(SecondSceneTest, CreditPicturesFadeOutOverTheirSteps) {
  struct Case {
    uint32_t t;
    TzelSprite** credit;
    uint8_t alpha;
  };
  // A frame at exactly t = 12973 starts the third step.
  const Case cases[] = {{0, &Demo.CreditSprite1, 255},          {8, &Demo.CreditSprite1, 254},
                        {1500, &Demo.CreditSprite1, 155},       {3825, &Demo.CreditSprite1, 0},
                        {6000, &Demo.CreditSprite1, 0},         {12973 + 16, &Demo.CreditSprite2, 254},
                        {12973 + 1500, &Demo.CreditSprite2, 155}, {12973 + 4000, &Demo.CreditSprite2, 0}};
  EnterScene();
  uint32_t from = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    // The third step is entered at exactly 12973. On the plain 60 fps grid it would start at
    // 12983, and the times of the second credit would all be off by 10 ms.
    if (from < 12973 && c.t > 12973) {
      UpdateAt60(from, 12973);
      Update(12973);
      ASSERT_EQ(Demo.SceneStep, 3u);
      from = 12974;
    }
    UpdateAt60(from, c.t);
    QvNull().ClearCalls();
    Frame(Begin + c.t);
    EXPECT_EQ((*c.credit)->Alpha, c.alpha);
    EXPECT_EQ(Draws(*c.credit), 1) << "drawn even when faded out";
    EXPECT_EQ(Draws(Demo.CreditSprite1) + Draws(Demo.CreditSprite2), 1);
    // Resumes after the frame just drawn, so that the filler updates do not repeat it.
    from = c.t + 16;
  }
  EXPECT_EQ(Demo.CreditSprite1->Alpha, 0) << "the first credit is left alone in the third step";
}

TEST_F(SecondSceneTest, BlackStrobeAtSixtyFramesPerSecondInStepsTwoAndFour) {
  // At 60 fps the steps change at the frames at t = 11366, 12983, 24333 and 25950; each
  // strobe starts with the frame after its step began.
  struct Case {
    uint32_t from;
    uint32_t step;
  };
  const Case cases[] = {{11383, 2}, {24350, 4}};
  EnterScene();
  uint32_t k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // k carries on through both cases, so the two strobes are tested on one unbroken 60 fps run.
    for (; At60(0, k) < c.from; ++k) {
      // Read before the update, so the frame that enters the third step is skipped and the one
      // that leaves it is still checked: the fourth step's strobe does not start until the
      // following frame.
      const uint32_t step = Demo.SceneStep;
      Update(At60(0, k));
      if (step == 3) {
        EXPECT_EQ(Demo.FadeSprite->Alpha, 0);
        EXPECT_EQ(Demo.Part2.StrobeTime, 0u);
      }
    }
    std::string pattern;
    for (int i = 0; i < 20; ++i, ++k) {
      Update(At60(0, k));
      EXPECT_EQ(Demo.SceneStep, c.step);
      pattern += StrobeMark();
    }
    // Frames fall about 17 ms apart: 0, 17 and 33 are black, 50 and 67 clear, and 83 restarts the
    // period while still clear. From then on each period is five frames, "-BB--".
    EXPECT_EQ(pattern, "BBB---BB---BB---BB--");
  }
}

TEST_F(SecondSceneTest, BeatFlashesEvery811msFrom405msIntoTheThirdStep) {
  struct Case {
    uint32_t s;  // ms after the third step began
    uint32_t beat;  // BeatTime, ms after the third step began
    bool firstBeat;
    uint8_t flash;
  };
  // The flash is 255 minus the ms since the beat, down to 0: at 1300 that is 255 - 84 = 171. A
  // beat is due after 811 ms, and the clock moves by exactly 811. At 3000 it reaches only 2027,
  // 973 ms back, so the flash is 0; at 3001 it reaches 2838 and gives 255 - 163 = 92.
  const Case cases[] = {
      {100, 0, true, 0},      {404, 0, true, 0},
      {405, 405, false, 0},   // the beat clock starts; no flash yet in this frame
      {406, 405, false, 254}, {532, 405, false, 128}, {660, 405, false, 0}, {1215, 405, false, 0},
      {1216, 1216, false, 255}, {1300, 1216, false, 171},
      {3000, 2027, false, 0},   // a stall: one beat per frame
      {3001, 2838, false, 92},  // caught up
  };
  EnterScene();
  UpdateAt60(0, 12973);
  Update(12973);
  ASSERT_EQ(Demo.SceneStep, 3u);
  const uint32_t stepStart = Begin + 12973;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    Update(12973 + c.s);
    EXPECT_EQ(Demo.Part2.BeatTime, stepStart + c.beat);
    EXPECT_EQ(Demo.Part2.FirstBeat, c.firstBeat);
    EXPECT_EQ(Demo.FlashSprite->Alpha, c.flash);
  }
  // The beat keeps its grid through the strobe of the fourth step.
  UpdateAt60(12973 + 3017, 25900);
  ASSERT_EQ(Demo.SceneStep, 4u);
  const uint32_t now = Engine->DemoTime;
  // The beat times must still lie a whole number of 811 ms periods after the first one, so late
  // frames have not shifted the grid.
  EXPECT_EQ((Demo.Part2.BeatTime - (stepStart + 405)) % 811, 0u);
  EXPECT_LT(now - Demo.Part2.BeatTime, 811u);
  const int32_t since = static_cast<int32_t>(now - Demo.Part2.BeatTime);
  // Worked out from the actual demo time, because the last update falls wherever the 60 fps grid
  // ends below 25900.
  EXPECT_EQ(Demo.FlashSprite->Alpha, since >= 255 ? 0 : 255 - since);
}

TEST_F(SecondSceneTest, CameraRollsFromFortyDegreesBy005RadianPerSecond) {
  const uint32_t times[] = {0, 1000, 11351, 20000, 25945};
  EnterScene();
  // The updates jump by many seconds, yet the roll must match to 1e-6: it has to follow from the
  // scene time and not from adding up a step per frame. At 20000 ms it is 40 degrees minus one
  // full radian. The last time, 25945, is the final millisecond before the scene ends.
  for (const uint32_t t : times) {
    Update(t);
    EXPECT_NEAR(Engine->D3D->CameraRoll, Radians(40) - t / 20000.0, 1e-6) << t;
    EXPECT_FLOAT_EQ(Engine->D3D->CameraPitch, Radians(350));
    EXPECT_FLOAT_EQ(Engine->D3D->CameraYaw, Radians(20));
  }
}

/*
 * Tests the whole water effect: textures, technique choice, timing, camera and drawing. Make
 * builds it on a null device from the real effect source, so creation and simulation run as usual
 * while device calls are recorded. Tests that care about the calls made on the effect object swap
 * in FakeEffect afterwards and read its log. Update advances the water from the demo time and the
 * camera, and Render draws it once per effect pass. The remaining tests take away one resource at
 * a time and check what still works.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "particles/null_d3d.h"
#include "water/water_assets.h"
#include "water/fake_effect.h"
#include "water/water_effect.h"

namespace {

class WaterEffectTest : public ::testing::Test {
 protected:
  // beforeEffect runs after the bed picture is made, just before the water effect.
  void Make(const std::function<void(QvNullAdapter&)>& adjust = {}, const std::function<void()>& beforeEffect = {}) {
    d3d = MakeNullD3D(adjust);
    ASSERT_NE(d3d->D3DDevice, nullptr);
    D3DXCreateTexture(d3d->D3DDevice, 8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &bed);
    const std::vector<uint8_t> cube =
        CubePicture({0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00});
    const std::string source = WaterSource();
    ASSERT_FALSE(source.empty());
    if (beforeEffect) beforeEffect();
    effect = std::make_unique<TWaterEffect>(d3d.get(), bed, cube.data(), static_cast<int32_t>(cube.size()),
                                            source.data(), static_cast<int32_t>(source.size()), 80.0f);
  }
  // An effect built from text that does not compile.
  void MakeBroken() {
    d3d = MakeNullD3D();
    const std::string junk = "not an effect";
    effect = std::make_unique<TWaterEffect>(d3d.get(), nullptr, nullptr, 0, junk.data(),
                                            static_cast<int32_t>(junk.size()), 80.0f);
  }
  void TearDown() override {
    // The effect goes first, since it was handed the bed picture. bed is null after MakeBroken and
    // in tests that release it themselves.
    effect.reset();
    if (bed) bed->Release();
  }
  // Each simulation step locks the surface buffer once, so locks stand for steps. A test's own
  // lock counts too, so read this before taking one.
  int Steps() const { return QvNull().CountCalls("VertexBuffer.Lock"); }

  FakeEffect fake;  // outlives the water effect, which may hold it
  std::unique_ptr<TzelD3D> d3d;
  IDirect3DTexture9* bed = nullptr;
  std::unique_ptr<TWaterEffect> effect;
};

TEST_F(WaterEffectTest, BuildsEverythingOnACapableDevice) {
  Make();
  ASSERT_NE(effect->Effect, nullptr) << effect->EffectErrorText;
  EXPECT_TRUE(effect->EffectErrorText.empty());
  EXPECT_NE(effect->CubeTexture, nullptr);
  EXPECT_NE(effect->CausticTexture, nullptr);
  EXPECT_EQ(effect->TechniqueIndex, 0);
  EXPECT_STREQ(effect->Effect->GetCurrentTechnique(), "Reflect");
  EXPECT_NE(effect->Water->IndexBuffer, nullptr);
  EXPECT_NE(effect->Water->SurfaceBuffer, nullptr);
  EXPECT_EQ(effect->Water->Size, 80.0f);
  // The fourth row of the matrix is the position, so the camera starts at (1, 5, 1).
  EXPECT_EQ(effect->Camera._41, 1.0f);
  EXPECT_EQ(effect->Camera._42, 5.0f);
  EXPECT_EQ(effect->Camera._43, 1.0f);
  EXPECT_EQ(effect->CubeData, nullptr) << "the caller's bytes are not kept";
  EXPECT_EQ(effect->EffectData, nullptr);
  const QvNullCall* caustic = QvNull().LastCall("CreateTexture");
  ASSERT_NE(caustic, nullptr);
  EXPECT_EQ(caustic->args[0], "128");
  EXPECT_EQ(caustic->args[3], std::to_string(D3DUSAGE_RENDERTARGET));
}

TEST_F(WaterEffectTest, WithoutCubeMapsTheBedTechniqueIsTheFallback) {
  // The capability is cleared before the device is made, so the effect sees a card without cube
  // maps from the start.
  Make([](QvNullAdapter& a) { a.caps.TextureCaps &= ~D3DPTEXTURECAPS_CUBEMAP; });
  ASSERT_NE(effect->Effect, nullptr) << effect->EffectErrorText;
  EXPECT_EQ(effect->CubeTexture, nullptr);
  EXPECT_EQ(QvNull().CountCalls("CreateCubeTexture"), 0);
  EXPECT_EQ(effect->TechniqueIndex, 1);
  EXPECT_STREQ(effect->Effect->GetCurrentTechnique(), "Bed");
  QvNull().ClearCalls();
  effect->Render();
  EXPECT_EQ(QvNull().CountCalls("DrawIndexedPrimitive"), 1);
}

TEST_F(WaterEffectTest, TechniqueSelectionTakesTheFirstValidOrTheLast) {
  Make();
  struct Case {
    std::vector<bool> validates;
    int chosen;
    int validations;
  };
  // The techniques are tried in order and the last needs no test: with three that all fail, two
  // are validated and the third is taken. A single one is taken untested.
  for (const Case& c : {Case{{true, true, true}, 0, 1}, Case{{false, true, true}, 1, 2},
                        Case{{false, false, true}, 2, 2}, Case{{false, false, false}, 2, 2}, Case{{false}, 0, 0}}) {
    fake.techniques.assign({"First", "Second", "Third"});
    fake.techniques.resize(c.validates.size());
    fake.validates = c.validates;
    fake.log.clear();
    // Swaps the fake in. The real effect loses its reference, and the fake gains one for the
    // pointer now stored, which the next round or the water effect's destruction gives back.
    effect->Effect->Release();
    effect->Effect = &fake;
    fake.AddRef();
    effect->TechniqueIndex = 0;
    EXPECT_EQ(effect->SelectTechnique(), S_OK);
    EXPECT_EQ(effect->TechniqueIndex, c.chosen);
    int validations = 0;
    for (const std::string& line : fake.log) validations += line.rfind("Validate", 0) == 0;
    EXPECT_EQ(validations, c.validations) << "the last technique is taken without a test";
    EXPECT_EQ(fake.log.back(), "SetTechnique " + fake.techniques[c.chosen]);
  }
}

// The times form one sequence on the same effect. 100 is the first real time and is only recorded;
// 110 is just 10 ms later and does nothing; 111 is 11 ms later and steps. The jump to 500 still
// makes one step, not several, and going back to 400 steps as well, with LastTime following it
// down.
TEST_F(WaterEffectTest, UpdateStepsOnlyAfterMoreThanTenMilliseconds) {
  Make();
  const D3DXVECTOR3 zero(0, 0, 0);
  struct Case {
    uint32_t now;
    uint32_t lastTime;
    bool steps;
  };
  // Demo time 0 records nothing; the first real time is only recorded.
  for (const Case c : {Case{0, 0, false}, Case{100, 100, false}, Case{110, 100, false}, Case{111, 111, true},
                       Case{111, 111, false}, Case{121, 111, false}, Case{500, 500, true}, Case{400, 400, true}}) {
    d3d->DemoTime = c.now;
    const int before = Steps();
    EXPECT_EQ(effect->Update(zero, zero), S_OK);
    EXPECT_EQ(Steps() - before, c.steps ? 1 : 0) << "at " << c.now;
    EXPECT_EQ(effect->LastTime, c.lastTime) << "at " << c.now;
  }
  EXPECT_EQ(effect->Camera._41, 1.0f) << "zero inputs leave the camera where it was";
  EXPECT_EQ(effect->Camera._42, 5.0f);
  EXPECT_EQ(effect->Camera._11, 1.0f);
}

TEST_F(WaterEffectTest, UpdateSimulatesFromTheCameraPosition) {
  Make();
  d3d->DemoTime = 1000;
  effect->Update(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
  // The first call only recorded the time; 20 ms later the water steps.
  d3d->DemoTime = 1020;
  effect->Update(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
  // The vertex straight below (1, 5, 1) is nearest to (1, 0, 1): views there are steep.
  void* data = nullptr;
  ASSERT_EQ(effect->Water->SurfaceBuffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
  const TWaterVertex* v = static_cast<const TWaterVertex*>(data);
  // Vertices are 80 / 63 = 1.27 apart, so column 32 lies at x = 0.63, the closest to the eye at x
  // = 1, and row 32 likewise in z. Vertex 0 is about 58 away horizontally and 5 below, a cosine
  // near 0.09 and so a strong reflection.
  EXPECT_EQ(v[32 * 64 + 32].Diffuse, 0u);
  EXPECT_GT(v[0].Diffuse >> 24, 100u) << "a far corner is seen at a grazing angle";
  effect->Water->SurfaceBuffer->Unlock();
}

TEST_F(WaterEffectTest, RenderDrawsEveryPassAfterASuccessfulBegin) {
  Make();
  effect->Effect->Release();
  effect->Effect = &fake;
  fake.AddRef();
  fake.passes = 2;
  fake.log.clear();
  QvNull().ClearCalls();
  EXPECT_EQ(effect->Render(), S_OK);
  EXPECT_EQ(fake.log, (std::vector<std::string>{"SetMatrix mENV", "Begin", "BeginPass 0", "CommitChanges", "EndPass",
                                                "BeginPass 1", "CommitChanges", "EndPass", "End"}));
  // Draws go to the device and do not appear in the effect's log, so they are counted there: one
  // for each of the two passes.
  EXPECT_EQ(QvNull().CountCalls("DrawIndexedPrimitive"), 2);

  fake.log.clear();
  fake.beginResult = E_FAIL;
  fake.passes = 7;  // meaningless after a failed Begin
  EXPECT_EQ(effect->Render(), S_OK);
  EXPECT_EQ(fake.log, (std::vector<std::string>{"SetMatrix mENV", "Begin"}));
  // The count was not cleared, so still 2 means that the failed Begin led to no draw.
  EXPECT_EQ(QvNull().CountCalls("DrawIndexedPrimitive"), 2);
}

TEST_F(WaterEffectTest, EnvironmentMatrixFlipsDepthAroundTheCamera) {
  Make();
  effect->Effect->Release();
  effect->Effect = &fake;
  fake.AddRef();
  effect->Render();
  // With row vectors this leaves x and y alone and turns z into 0.4 - z; a depth of 1 becomes
  // -0.6.
  const D3DXMATRIX expected(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0.4f, 1);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(fake.lastEnv.m[r][c], expected.m[r][c]) << r << "," << c;

  fake.usesEnv = false;
  fake.log.clear();
  effect->Render();
  // With the parameter unused, Render skips SetMatrix, so Begin is the first call logged.
  EXPECT_EQ(fake.log.front(), "Begin") << "an effect without mENV keeps the identity";
}

TEST_F(WaterEffectTest, WorldTransformTurnsThenMoves) {
  Make();
  effect->Position = D3DXVECTOR3(0, -1, 0);
  effect->Rotation = D3DXVECTOR3(0, 3.1415927f / 2, 0);
  EXPECT_EQ(effect->SetWorldTransform(), D3D_OK);
  D3DMATRIX world{};
  d3d->D3DDevice->GetTransform(D3DTS_WORLD, &world);
  // The first and third rows show where the x and z axes end up after the quarter turn; the fourth
  // row holds the move.
  EXPECT_NEAR(world._13, -1.0f, 1e-6f) << "yaw turns x towards -z";
  EXPECT_NEAR(world._31, 1.0f, 1e-6f);
  EXPECT_EQ(world._42, -1.0f);
  EXPECT_EQ(world._41, 0.0f);
}

TEST_F(WaterEffectTest, BrokenEffectSourceStillLeavesAWorkingWater) {
  MakeBroken();
  EXPECT_EQ(effect->Effect, nullptr);
  EXPECT_FALSE(effect->EffectErrorText.empty());
  EXPECT_NE(effect->Water->SurfaceBuffer, nullptr);
  EXPECT_NE(effect->Water->IndexBuffer, nullptr);
  EXPECT_TRUE(FAILED(effect->SelectTechnique()));
  QvNull().ClearCalls();
  // A missing effect is not an error for Render: it reports success and touches no device state.
  EXPECT_EQ(effect->Render(), S_OK);
  EXPECT_TRUE(QvNull().Calls().empty());
  d3d->DemoTime = 50;
  effect->Update(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
  d3d->DemoTime = 70;
  effect->Update(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(Steps(), 1) << "the water still steps";
}

TEST_F(WaterEffectTest, MissingCausticTextureKeepsTechniqueAndBuffers) {
  // The failure is armed after the bed picture exists, so only the caustic map is hit. The cube
  // map is made through another call and is not affected.
  Make({}, [] { QvNull().FailAlways("CreateTexture"); });
  EXPECT_EQ(effect->CausticTexture, nullptr);
  const std::vector<QvNullCall> tries = QvNull().CallsNamed("CreateTexture");
  ASSERT_EQ(tries.size(), 3u) << "the bed picture, then the caustic map as a target and as a plain texture";
  EXPECT_EQ(tries[1].args[3], std::to_string(D3DUSAGE_RENDERTARGET));
  EXPECT_EQ(std::stoul(tries[2].args[3]) & D3DUSAGE_RENDERTARGET, 0u);
  ASSERT_NE(effect->Effect, nullptr);
  EXPECT_STREQ(effect->Effect->GetCurrentTechnique(), "Reflect");
  EXPECT_NE(effect->Water->SurfaceBuffer, nullptr);
  EXPECT_NE(effect->Water->IndexBuffer, nullptr);
}

TEST_F(WaterEffectTest, DestructionReleasesWhatItMade) {
  // Counted before the device exists, so everything made later, the device included, has to be
  // gone at the end. Bound buffers are therefore released from the device before it is destroyed.
  const int before = QvNull().LiveTotal();
  Make();
  effect->Render();
  effect.reset();
  bed->Release();
  // Cleared so that TearDown does not release the picture a second time.
  bed = nullptr;
  d3d->D3DDevice->SetStreamSource(0, nullptr, 0, 0);
  d3d->D3DDevice->SetIndices(nullptr);
  d3d.reset();
  EXPECT_EQ(QvNull().LiveTotal(), before);
  EXPECT_EQ(QvNull().ExtraReleases(), 0);
}

}  // namespace

// The demo state's one reset: after it, the scenes play again exactly as they played from
// the program's start (the party loop and every test fixture rely on that), and only the
// program's frame count goes on.
#include <sstream>
#include <string>

#include "demo/part1.h"
#include "demo/part2.h"
#include "engine/zel_sprite.h"
#include "scene_fixture.h"

namespace {

class DemoStateTest : public SceneTest {
 protected:
  void TearDown() override {
    Part2Free();
    Part1Free();
    SceneTest::TearDown();
  }

  void Load() {
    Part2Init();
    Part1Init();
    Install(Part1Update, Part1Render);
    Engine->DemoTime = 0;
  }

  // The first scene and the start of the second, drawn at 30 frames per second; returns
  // what the state holds at a few moments (the first scene's clocks, the strobe, the
  // bars' designs, which come from the random generator).
  std::string Play() {
    std::ostringstream seen;
    for (uint32_t k = 0; k * 1000 / 30 <= 14500; ++k) {
      const uint32_t t = k * 1000 / 30;
      Frame(t);
      if (k % 15 != 0) continue;
      const TPart1State& p1 = Demo.Part1;
      seen << t << ": part " << Demo.CurrentPart << " step " << Demo.SceneStep << " start " << Demo.SceneStartTime
           << "/" << Demo.StepStartTime << " water " << p1.WaterTimer << " pulse " << p1.PulseStart
           << (p1.PulseDown ? "v" : "^") << " z " << p1.SavedZ << " blink " << p1.BlinkStart << " fade "
           << int(Demo.FadeSprite->Alpha) << " flash " << int(Demo.FlashSprite->Alpha) << " rows";
      for (const scene::TBarSlot& slot : Demo.Part2.Stream.BarSlots)
        if (slot.Active) seen << " " << slot.TextureIndex << (slot.Angle > 3.0f ? "u" : "");
      seen << "\n";
    }
    return seen.str();
  }

  // As the unload leaves it: every object freed, every texture released, the slots empty.
  void Unload() {
    Part2Free();
    Part1Free();
    for (const auto& slot : scenes::SharedTextureSlots()) ReleaseInterface(*slot.second);
  }

  void LoadTextures() {
    for (const auto& slot : scenes::SharedTextureSlots()) LoadTextureFromArchive(slot.first, *slot.second, 0, 0);
  }
};

TEST_F(DemoStateTest, AfterTheResetTheScenesPlayAsFromTheProgramsStart) {
  Load();
  const std::string first = Play();
  ASSERT_EQ(Demo.CurrentPart, 2) << "the run reaches the second scene";
  int rows = 0;
  for (const scene::TBarSlot& slot : Demo.Part2.Stream.BarSlots) rows += slot.Active ? 1 : 0;
  ASSERT_GT(rows, 10) << "the stream spawned rows of its own";
  const uint32_t frames = Demo.FrameCounter;
  ASSERT_GT(frames, 300u);

  Unload();
  ResetDemoState();
  EXPECT_EQ(Demo.CurrentPart, 1);
  EXPECT_EQ(Demo.SceneStep, 0u);
  EXPECT_EQ(Demo.FrameCounter, frames) << "the program's frame count is never reset";

  LoadTextures();
  Load();
  const std::string second = Play();
  EXPECT_EQ(second, first);
}

}  // namespace

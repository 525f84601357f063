// The step table of every scene that has one: the first update at or past a step's end
// (scene time) moves to the next step and starts the step clock at that frame's time;
// after the last step the same update installs the next scene's pair, which runs from
// the following frame. Updates come at 60 frames per second, as in a nominal run.
#include <ostream>

#include "demo/part1.h"
#include "demo/part2.h"
#include "demo/part3.h"
#include "demo/part4.h"
#include "demo/part5.h"
#include "particles/zel_particle.h"
#include "scene_fixture.h"

namespace {

struct SceneUnderTest {
  const char* name;
  int number;  // Demo.CurrentPart while it runs
  TFrameProc update, render;
  TFrameProc nextUpdate, nextRender;  // installed when its last step ends
};

const SceneUnderTest First{"first", 1, Part1Update, Part1Render, Part2Update, Part2Render};
const SceneUnderTest Second{"second", 2, Part2Update, Part2Render, Part3Update, Part3Render};
const SceneUnderTest Third{"third", 3, Part3Update, Part3Render, Part4Update, Part4Render};
const SceneUnderTest Fourth{"fourth", 4, Part4Update, Part4Render, Part5Update, Part5Render};

struct StepChangeCase {
  SceneUnderTest scene;
  uint32_t end;            // scene time at which a step ends
  uint32_t late;           // the first update at or past the end comes this much later
  uint32_t before, after;  // the step before and after that update (0: handed over)
};

std::ostream& operator<<(std::ostream& out, const StepChangeCase& c) {
  return out << c.scene.name << " scene, step " << c.before << " ends at " << c.end << " (+" << c.late << ")";
}

class StepChangeTest : public SceneTest, public ::testing::WithParamInterface<StepChangeCase> {
 protected:
  // Demo time of the scene's first frame: well past 0, which the strobe and beat clocks
  // use to mean "not started".
  static constexpr uint32_t Begin = 38919;

  void SetUp() override {
    SceneTest::SetUp();
    ParticleClock = 0.0f;
    Part1Init();  // the sprites every scene shares
    Part2Init();
    Part3Init();
    Part4Init();
    const SceneUnderTest& scene = GetParam().scene;
    Install(scene.update, scene.render);
    Demo.CurrentPart = scene.number - 1;  // as the previous scene leaves it
    Engine->DemoTime = Begin - 16;
  }

  void TearDown() override {
    Part4Free();
    Part3Free();
    Part2Free();
    Part1Free();
    SceneTest::TearDown();
  }

  // The engine's update step alone at scene time t.
  void Update(uint32_t t) {
    UpdateOnly(Begin + t);
  }
};

TEST_P(StepChangeTest, ChangesStepAtTheFirstUpdateAtOrPastTheStepEnd) {
  const StepChangeCase& c = GetParam();
  for (uint32_t k = 0; k * 1000 / 60 < c.end - 1; ++k) Update(k * 1000 / 60);
  Update(c.end - 1);
  EXPECT_EQ(Demo.SceneStep, c.before);
  EXPECT_NE(Demo.StepStartTime, Begin + c.end - 1);

  Update(c.end + c.late);
  EXPECT_EQ(Demo.SceneStep, c.after);
  EXPECT_EQ(Demo.StepStartTime, Begin + c.end + c.late);
  const bool handedOver = c.after == 0;
  EXPECT_EQ(Engine->UpdateProc, handedOver ? c.scene.nextUpdate : c.scene.update);
  EXPECT_EQ(Engine->RenderProc, handedOver ? c.scene.nextRender : c.scene.render);
  EXPECT_EQ(Demo.CurrentPart, c.scene.number) << "the next scene takes the number in its own first frame";
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, StepChangeTest,
    ::testing::Values(
        StepChangeCase{First, 9730, 0, 1, 2}, StepChangeCase{First, 9730, 15, 1, 2},
        StepChangeCase{First, 12973, 0, 2, 0}, StepChangeCase{First, 12973, 7, 2, 0},
        StepChangeCase{Second, 11351, 0, 1, 2}, StepChangeCase{Second, 11351, 7, 1, 2},
        StepChangeCase{Second, 12973, 0, 2, 3}, StepChangeCase{Second, 12973, 7, 2, 3},
        StepChangeCase{Second, 24324, 0, 3, 4}, StepChangeCase{Second, 24324, 7, 3, 4},
        StepChangeCase{Second, 25946, 0, 4, 0}, StepChangeCase{Second, 25946, 7, 4, 0},
        StepChangeCase{Third, 6386, 0, 1, 2}, StepChangeCase{Third, 6386, 9, 1, 2},
        StepChangeCase{Third, 12890, 0, 2, 3}, StepChangeCase{Third, 23513, 0, 3, 4},
        StepChangeCase{Third, 23513, 15, 3, 4}, StepChangeCase{Third, 25946, 0, 4, 0},
        StepChangeCase{Third, 25946, 3, 4, 0}, StepChangeCase{Fourth, 12973, 0, 1, 2},
        StepChangeCase{Fourth, 12973, 7, 1, 2}, StepChangeCase{Fourth, 22702, 0, 2, 3},
        StepChangeCase{Fourth, 22702, 7, 2, 3}, StepChangeCase{Fourth, 25946, 0, 3, 0},
        StepChangeCase{Fourth, 25946, 7, 3, 0}));

}  // namespace

// The table of the five scenes: each number gives that scene's four routines, and the
// hand-over installs the scene after the running one.
#include <stdexcept>

#include "demo/part1.h"
#include "demo/part2.h"
#include "demo/part3.h"
#include "demo/part4.h"
#include "demo/part5.h"
#include "demo/scene_table.h"
#include "scene_fixture.h"

namespace {

// One expected row: the number handed to SceneNumber and the four routines that must come back for
// it.
struct SceneRow {
  int number;
  TScene routines;
};

// Must stay in scene order without gaps, since the hand-over test finds rows by position.
const SceneRow Rows[] = {
    {1, {Part1Init, Part1Free, Part1Update, Part1Render}}, {2, {Part2Init, Part2Free, Part2Update, Part2Render}},
    {3, {Part3Init, Part3Free, Part3Update, Part3Render}}, {4, {Part4Init, Part4Free, Part4Update, Part4Render}},
    {5, {Part5Init, Part5Free, Part5Update, Part5Render}},
};

TEST(SceneTable, EachNumberGivesItsScenesRoutinesAndNoOtherNumberIsAScene) {
  for (const SceneRow& row : Rows) {
    const TScene& scene = SceneNumber(row.number);
    EXPECT_EQ(scene.Init, row.routines.Init) << row.number;
    EXPECT_EQ(scene.Free, row.routines.Free) << row.number;
    EXPECT_EQ(scene.Update, row.routines.Update) << row.number;
    EXPECT_EQ(scene.Render, row.routines.Render) << row.number;
  }
  for (int outside : {0, -1, SceneCount + 1}) EXPECT_THROW(SceneNumber(outside), std::out_of_range) << outside;
}

// Belongs to no scene, so finding it still installed after StartNextScene shows that nothing
// replaced it.
void Waiting(uint32_t) {}

// Only the installed pointers are compared and no frame runs, so no scene's Init is needed.
TEST_F(SceneTest, TheHandOverInstallsTheSceneAfterTheRunningOneAndNothingAfterTheLast) {
  for (int running = 1; running <= SceneCount; ++running) {
    // Put back on each pass; otherwise scene 5's pair from pass 4 would still be installed on the
    // last pass.
    Engine->SetScene(Waiting, Waiting);
    Demo.CurrentPart = running;
    StartNextScene();
    // Rows counts from 0 and scenes from 1, so running = 4 reads Rows[4], scene 5; the last scene
    // would index past the end, hence Waiting.
    const TFrameProc update = running < SceneCount ? Rows[running].routines.Update : Waiting;
    const TFrameProc render = running < SceneCount ? Rows[running].routines.Render : Waiting;
    EXPECT_EQ(Engine->UpdateProc, update) << "after scene " << running;
    EXPECT_EQ(Engine->RenderProc, render) << "after scene " << running;
  }
}

}  // namespace

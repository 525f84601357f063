// The party loop on the OpenGL device with the data the build wrote: the demo loaded,
// played through at one frame a second of demo time, unloaded and loaded again, twice.
// Every texture, buffer and target a run makes is deleted again, and what the device keeps
// on purpose (linked programs, its vertex layouts, its own objects) is the same after each
// run, so a loop cannot pile up driver memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "demo/demo_state.h"
#include "demo/frame_state.h"
#include "demo/load.h"
#include "demo/part1.h"
#include "demo/replay.h"
#include "engine/zel_bass_player.h"
#include "engine/zel_engine.h"
#include "engine/zel_warnings.h"
#include "platform/d3d9/device_report.h"
#include "platform/win32/test_hooks.h"
#include "platform/win32/win32.h"

std::ostream& operator<<(std::ostream& out, const QvGlObjectCounts& c) {
  return out << "textures " << c.textures << ", buffers " << c.buffers << ", framebuffers " << c.framebuffers
             << ", renderbuffers " << c.renderbuffers << ", vertex arrays " << c.vertexArrays << ", samplers "
             << c.samplers << ", programs " << c.programs << ", shaders " << c.shaders;
}

namespace {

class ReloadObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("QV_RUNTIME_DIR");
    ASSERT_NE(dir, nullptr) << "QV_RUNTIME_DIR is not set: no folder with the demo's data";
    ASSERT_TRUE(std::filesystem::exists(std::string(dir) + "/Quorvendalix.zlr"))
        << "no archive in " << dir << " (build the demo first)";
    settings_.DataDir = dir;
    ResetWarnings();
    QvSetHeadlessWindows(false);
    QvResetWindowSystem();
    QvSetMessageBoxHook([](const QvMessageBoxRecord&) { return IDOK; });
    QvSetBackend(QvBackend::GL);
    clock_ = std::make_unique<QvVirtualClock>(5000);
    Engine = new TzelEngine({.Caption = "Quorvendalix",
                             .UpdateProc = Part1Update,
                             .RenderProc = Part1Render,
                             .Device = {.Width = 320, .Height = 240}});
    ASSERT_TRUE(Engine->Ok) << "no OpenGL device: " << Engine->ErrorText;
    Engine->LoopDemo = true;
  }

  void TearDown() override {
    UnloadDemo();
    ResetDemoForReplay();
    delete Engine;
    Engine = nullptr;
    clock_.reset();
    ResetWarnings();
    QvSetMessageBoxHook(nullptr);
    QvResetWindowSystem();
  }

  // Every scene drawn: frames a second of demo time apart until the demo ends itself.
  void PlayThrough() {
    for (int frame = 0; frame < 200 && !Engine->EndedByDemo; ++frame) {
      clock_->Advance(1000);
      Engine->RenderFrame();
    }
    ASSERT_TRUE(Engine->EndedByDemo) << "the demo did not reach its end in 200 s of demo time";
  }

  // The party loop between two runs, as the program's main routine does it.
  void Reload() {
    UnloadDemo();
    ResetDemoForReplay();
    Engine->EndedByDemo = false;
    Engine->SetScene(Part1Update, Part1Render);
    LoadDemo(settings_);
  }

  std::unique_ptr<QvVirtualClock> clock_;
  QvSettings settings_;  // LoadDemo's: the data in QV_RUNTIME_DIR
};

TEST_F(ReloadObjectsTest, EveryReloadLeavesTheSameObjectsAlive) {
  const QvGlObjectCounts before = QvLiveGlObjects();
  LoadDemo(settings_);
  const QvGlObjectCounts loaded = QvLiveGlObjects();
  ASSERT_EQ(WarningCount(), 0) << "the demo's data did not load whole";
  // The count sees what the load made: the scenes' pictures and their vertex buffers.
  EXPECT_GT(loaded.textures, before.textures + 10) << loaded;
  EXPECT_GT(loaded.buffers, before.buffers) << loaded;

  // The first run builds what the device keeps (programs are built while loading, vertex
  // layouts on first draws); from then on every run ends with the same objects alive.
  const uint32_t framesBefore = Demo.FrameCounter;
  PlayThrough();
  Reload();
  PlayThrough();
  const QvGlObjectCounts second = QvLiveGlObjects();
  Reload();
  PlayThrough();
  const QvGlObjectCounts third = QvLiveGlObjects();
  EXPECT_EQ(third, second) << "after the third run: " << third << "\nafter the second run: " << second;
  // About 96 frames a run, one per second of the demo.
  EXPECT_GT(Demo.FrameCounter - framesBefore, 3u * 80u) << "the runs drew too little to count";

  UnloadDemo();
  ResetDemoForReplay();
  const QvGlObjectCounts unloaded = QvLiveGlObjects();
  // Unloaded, no picture, vertex buffer or render target of the scenes is left.
  EXPECT_EQ(unloaded.textures, before.textures) << unloaded << "\nbefore the load: " << before;
  EXPECT_EQ(unloaded.framebuffers, before.framebuffers) << unloaded << "\nbefore the load: " << before;
  EXPECT_EQ(unloaded.renderbuffers, before.renderbuffers) << unloaded << "\nbefore the load: " << before;
  // Between runs the device is a new one: nothing the last run's device built, down to its
  // shader programs, is carried into the next load.
  EXPECT_EQ(unloaded.programs, before.programs) << unloaded << "\nbefore the load: " << before;
  EXPECT_EQ(unloaded.vertexArrays, before.vertexArrays) << unloaded << "\nbefore the load: " << before;
}

}  // namespace

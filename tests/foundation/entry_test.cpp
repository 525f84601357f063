#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo/command_line.h"
#include "demo/demo_options.h"
#include "demo/entry.h"
#include "device_fixture.h"
#include "engine/settings.h"
#include "engine/zel_error.h"

namespace {

// What the steps saw, for the test that runs them.
struct Trace {
  std::vector<std::string> steps;
  bool showFPSDuringRun = false;
  int frames = 0;
  const char* loadError = nullptr;
  const char* renderError = nullptr;
  bool cancel = false;
  bool vSync = false;  // what the setup chooses
};
// Set only while an EntryTest runs; the steps use it without a check.
Trace* trace = nullptr;

// Plays the part of the user's choice: it fills the screen globals the device is made from, and
// false means cancelled.
bool SetupStep(const QvSettings&) {
  trace->steps.push_back("setup");
  ScreenWidth = 640;
  ScreenHeight = 480;
  ScreenRefresh = 0;
  FullScreen = false;
  VSync = trace->vSync;
  return !trace->cancel;
}
void Load(const QvSettings&) {
  trace->steps.push_back("load");
  if (trace->loadError) throw EzelFileOpenError(trace->loadError);
}
// Tells the two cases apart, so a plain "unload" in a test's list also proves that the engine was
// still alive while unloading.
void Unload() { trace->steps.push_back(Engine ? "unload" : "unload without engine"); }
void Update(uint32_t) {
  // Noted during the run, because the engine is gone by the time RunDemoWith returns.
  trace->showFPSDuringRun = Engine->ShowFPS;
  if (++trace->frames == 3) Engine->Quit();
}
void Render(uint32_t) {
  if (trace->renderError) throw std::runtime_error(trace->renderError);
}

class EntryTest : public NullDeviceTest {
 protected:
  void SetUp() override {
    NullDeviceTest::SetUp();
    trace = &seen;
  }
  void TearDown() override {
    trace = nullptr;
    NullDeviceTest::TearDown();
  }

  // The words given; the environment is not read.
  int Run(const std::vector<std::string>& words = {}) {
    return RunDemoWith(DemoSteps{&SetupStep, &Load, &Unload, &Update, &Render}, QvReadSettings(words, nullptr));
  }

  Trace seen;
};

TEST_F(EntryTest, AnOrderlyRunEndsWithZeroAndFreesEverything) {
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(seen.steps, (std::vector<std::string>{"setup", "load", "unload"}));
  EXPECT_EQ(seen.frames, 3);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Engine, nullptr);
  const QvNullCall* create = QvNull().LastCall("Direct3D.CreateDevice");
  ASSERT_NE(create, nullptr);
  EXPECT_NE(create->args[4].find("windowed 1 depth 1"), std::string::npos) << create->args[4];
}

// Case does not matter, but the word must stand at the very start and be complete: a leading dash
// or a missing last letter spoils the match.
TEST_F(EntryTest, ShowFpsWordIsMatchedAsTheStartOfAnArgument) {
  const std::pair<const char*, bool> cases[] = {
      {"SHOWFPS", true}, {"showfps", true}, {"-showfps", false}, {"SHOWFP", false}};
  for (auto [word, shown] : cases) {
    seen = Trace{};
    EXPECT_EQ(Run({word}), 0);
    EXPECT_EQ(seen.showFPSDuringRun, shown) << word;
  }
}

// NOVSYNC turns the wait for the retrace off whatever the setup chose; the device is made so.
TEST_F(EntryTest, NoVSyncWordWinsOverTheSetupsChoice) {
  struct Case {
    bool chosen;
    std::vector<std::string> words;
    UINT interval;
  };
  // The pair "x", "novsyncx" shows that the word may come after others and may have letters behind
  // it; "NOVSYN" is one letter short and changes nothing.
  const Case cases[] = {
      {true, {}, D3DPRESENT_INTERVAL_ONE},
      {true, {"NOVSYNC"}, D3DPRESENT_INTERVAL_IMMEDIATE},
      {true, {"x", "novsyncx"}, D3DPRESENT_INTERVAL_IMMEDIATE},
      {true, {"NOVSYN"}, D3DPRESENT_INTERVAL_ONE},
      {false, {}, D3DPRESENT_INTERVAL_IMMEDIATE},
      {false, {"NOVSYNC"}, D3DPRESENT_INTERVAL_IMMEDIATE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chosen ? "vsync chosen" : "no vsync chosen") +
                 (c.words.empty() ? "" : ", " + c.words.back()));
    // Otherwise LastCall could find the device of the case before.
    QvNull().ClearCalls();
    seen = Trace{};
    seen.vSync = c.chosen;
    EXPECT_EQ(Run(c.words), 0);
    const QvNullCall* create = QvNull().LastCall("Direct3D.CreateDevice");
    ASSERT_NE(create, nullptr);
    char logged[32];
    // The closing brace belongs to the pattern, so the interval has to be the last thing in the
    // logged present parameters, which are the fifth argument of CreateDevice.
    std::snprintf(logged, sizeof logged, " interval 0x%08X}", c.interval);
    EXPECT_NE(create->args[4].find(logged), std::string::npos) << create->args[4];
  }
}

// Cancelling is a choice and no failure: status 0, no box, and Direct3D is not even opened.
TEST_F(EntryTest, CancelledSetupMakesNothing) {
  seen.cancel = true;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(seen.steps, std::vector<std::string>{"setup"});
  EXPECT_EQ(QvNull().CountCalls("Direct3DCreate9"), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(EntryTest, DeviceFailureShowsOneErrorBoxAndStillUnloads) {
  const std::pair<const char*, const char*> failures[] = {
      {"Direct3DCreate9", "D3D create error."},
      {"Direct3D.CreateDevice", "D3D device create error."},
  };
  for (auto [failing, text] : failures) {
    SCOPED_TRACE(failing);
    // FailAlways stays in force, so the first case's failure has to be lifted before the second is
    // armed.
    QvNull().Reset();
    QvNull().FailAlways(failing);
    seen = Trace{};
    boxes.clear();
    EXPECT_EQ(Run(), 1) << "a demo that could not start is no success";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].type, MB_OK);
    // Unload runs though Load did not, so an unload step must cope with nothing having been
    // loaded. The engine object still exists at that point, even with its device missing.
    EXPECT_EQ(seen.steps, (std::vector<std::string>{"setup", "unload"})) << "no loading, unloading anyway";
    EXPECT_EQ(Engine, nullptr);
  }
}

// An exception from loading and one from the middle of a frame take the same way out: unload,
// delete the engine, then one box and one line on stderr with the same message, and status 1.
TEST_F(EntryTest, RaisedErrorsReachTheTopAfterUnloading) {
  struct Case {
    const char* load;
    const char* render;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"Cannot open Quorvendalix.zlr", nullptr, {"setup", "load", "unload"}},
      {nullptr, "scene failed", {"setup", "load", "unload"}},
  };
  for (const Case& c : cases) {
    seen = Trace{};
    seen.loadError = c.load;
    seen.renderError = c.render;
    boxes.clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(), 1);
    std::string printed = testing::internal::GetCapturedStderr();
    // A load error ends the run before any frame, so the render text counts only when loading went
    // well.
    std::string message = c.load ? c.load : c.render;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, message);
    EXPECT_NE(printed.find("quorvendalix: error: " + message + "\n"), std::string::npos) << printed;
    EXPECT_EQ(seen.steps, c.steps);
    EXPECT_EQ(Engine, nullptr);
  }
}

// --loop: a pass that ends by itself (the last scene's Quit) unloads, loads and plays again
// from the first scene in the same window; Escape ends the loop and the program.
void LoopLastScene(uint32_t);
void LoopFirstScene(uint32_t) {
  trace->steps.push_back("first scene");
  Engine->SetScene(&LoopLastScene, &Render);
}
void LoopLastScene(uint32_t) {
  trace->steps.push_back("last scene");
  // The last scene updates once per pass, so frames counts passes here: the first two end with
  // Quit, the third posts Escape. The key waits in the queue, and the loop takes it before another
  // frame can log a second "last scene".
  if (++trace->frames == 3) PostMessageA(Engine->WindowHandle, WM_KEYDOWN, VK_ESCAPE, 0);
  else Engine->Quit();
}

TEST_F(EntryTest, LoopPlaysAgainFromTheFirstSceneUntilEscape) {
  CommandLine.Loop = true;
  const int result = RunDemoWith(DemoSteps{&SetupStep, &Load, &Unload, &LoopFirstScene, &Render}, QvSettings{});
  // A global, put back so that later tests do not loop.
  CommandLine.Loop = false;
  EXPECT_EQ(result, 0);
  const std::vector<std::string> pass = {"load", "first scene", "last scene", "unload"};
  std::vector<std::string> want = {"setup"};
  // Setup is asked once and the other four steps come three times, 13 entries in all.
  for (int i = 0; i < 3; ++i) want.insert(want.end(), pass.begin(), pass.end());
  EXPECT_EQ(seen.steps, want);
  EXPECT_EQ(Engine, nullptr);
  EXPECT_EQ(QvNull().Live(QvNullKind::Device), 0);
}

// The same scenes without the flag: the first Quit is final, so the count never reaches the 3 that
// would post Escape.
TEST_F(EntryTest, WithoutLoopTheDemosEndClosesTheWindow) {
  EXPECT_EQ(RunDemoWith(DemoSteps{&SetupStep, &Load, &Unload, &LoopFirstScene, &Render}, QvSettings{}), 0);
  EXPECT_EQ(seen.steps, (std::vector<std::string>{"setup", "load", "first scene", "last scene", "unload"}));
}

}  // namespace

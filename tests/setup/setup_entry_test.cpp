// The setup flow as the program's main routine runs it: the dialog's answer decides whether
// the engine is made at all, and in which display mode.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "demo/demo_options.h"
#include "demo/entry.h"
#include "demo/setup.h"
#include "device_fixture.h"

namespace {

// What the demo saw once it ran.
struct Started {
  int32_t width = 0, height = 0;
  bool windowed = false;
  RECT client{};
};
// Stays empty until the first update, which lets a test tell a demo that never ran from one that
// ran.
std::optional<Started> started;
int loads = 0;

void Load(const QvSettings&) { ++loads; }
void Unload() {}
void Update(uint32_t) {
  // Keeps the first record if another update arrives after the request to quit.
  if (started) return;
  Started s;
  s.width = Engine->D3D->Width;
  s.height = Engine->D3D->Height;
  s.windowed = Engine->Windowed;
  GetClientRect(Engine->WindowHandle, &s.client);
  started = s;
  // Ends the run after one update; the values are copied first because the engine is gone once the
  // run returns.
  Engine->Quit();
}
void Render(uint32_t) {}

D3DDISPLAYMODE Mode(UINT width, UINT height, UINT refresh) {
  return D3DDISPLAYMODE{width, height, refresh, D3DFMT_X8R8G8B8};
}

class SetupEntryTest : public NullDeviceTest {
 protected:
  void SetUp() override {
    NullDeviceTest::SetUp();
    // Two modes are 800 wide and the later one, at 85 Hz, is the preselected item. The 1024x768
    // mode is item 3, which the second start case picks.
    QvNull().adapters[0].modes = {Mode(640, 480, 60), Mode(800, 600, 60), Mode(800, 600, 85), Mode(1024, 768, 75)};
    QvNull().adapters[0].caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
    QvNull().adapters[0].caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
    started.reset();
    loads = 0;
    // Marker values that match no mode above, so the cancel test notices a write to any of the
    // three.
    ScreenWidth = 1;
    ScreenHeight = 2;
    ScreenRefresh = 3;
    FullScreen = VSync = PostProcess = false;
  }
  void TearDown() override {
    // The hook is global and would otherwise answer dialogs in later tests.
    QvSetShowModalHook(nullptr);
    NullDeviceTest::TearDown();
  }

  // Runs the whole demo with a scripted dialog and returns its exit code. The answer edits the
  // form first, as a viewer would, and then the given result closes it. The cast relies on the
  // setup form being the one shown.
  int Run(QvModalResult result, std::function<void(TfrmSetup&)> answer) {
    QvSetShowModalHook([=](QvForm& form) {
      if (answer) answer(static_cast<TfrmSetup&>(form));
      return result;
    });
    return RunDemoWith(DemoSteps{&RunSetup, &Load, &Unload, &Update, &Render}, QvSettings{});
  }

  // Gives the recorded present parameters as text for the tests to search. Without a recorded call
  // the placeholder makes the search fail with a readable message instead of following a null
  // pointer.
  std::string CreateDeviceParams() {
    const QvNullCall* create = QvNull().LastCall("Direct3D.CreateDevice");
    return create != nullptr ? create->args[4] : "no device";
  }
};

TEST_F(SetupEntryTest, CancelEndsWithZeroAndMakesNoEngine) {
  EXPECT_EQ(Run(QvModalResult::Cancel, [](TfrmSetup& form) { form.chbFullScreen.Checked = false; }), 0);
  EXPECT_EQ(loads, 0);
  EXPECT_FALSE(started.has_value());
  EXPECT_EQ(Engine, nullptr);
  EXPECT_EQ(QvNull().CountCalls("Direct3D.CreateDevice"), 0);
  EXPECT_EQ(ScreenWidth, 1);
  EXPECT_EQ(ScreenHeight, 2);
  EXPECT_EQ(ScreenRefresh, 3);
  EXPECT_FALSE(FullScreen);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SetupEntryTest, OkStartsTheDemoInTheChosenMode) {
  const struct {
    const char* what;
    int item;  // -1: keep the preselection
    bool fullScreen;
    std::vector<std::string> params;  // parts of the device's present parameters
    int32_t width, height;
  } cases[] = {
      {"preselected, full screen", -1, true, {"{800x600 ", "windowed 0", "refresh 85 "}, 800, 600},
      {"another mode in a window", 3, false, {"windowed 1"}, 1024, 768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases share the call record and the snapshot. Without clearing them, the second case
    // could pass on what the first left behind.
    QvNull().ClearCalls();
    started.reset();
    EXPECT_EQ(Run(QvModalResult::Ok,
                  [&](TfrmSetup& form) {
                    if (c.item >= 0) form.cmbResolution.ItemIndex = c.item;
                    form.chbFullScreen.Checked = c.fullScreen;
                  }),
              0);
    for (const std::string& part : c.params)
      EXPECT_NE(CreateDeviceParams().find(part), std::string::npos) << part << " in " << CreateDeviceParams();
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(started->width, c.width);
    EXPECT_EQ(started->height, c.height);
    EXPECT_EQ(started->windowed, !c.fullScreen);
    if (!c.fullScreen) {  // a full-screen window covers the desktop; the device switches the mode
      EXPECT_EQ(started->client.right - started->client.left, c.width);
      EXPECT_EQ(started->client.bottom - started->client.top, c.height);
    }
    // The engine must be gone after a completed run too, which also lets the next case start
    // afresh.
    EXPECT_EQ(Engine, nullptr);
  }
}

}  // namespace

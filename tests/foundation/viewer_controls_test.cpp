// The viewer's keys in the engine's window procedure: Space stops and restarts the demo
// clock with the music, Alt+Enter switches between a window and full screen keeping the
// back buffer and the clock; and where a window's picture lands (proportions kept).
#include "engine_fixture.h"
#include "platform/d3d9/present_fit.h"
#include "platform/win32/full_screen.h"

namespace {

constexpr LPARAM FirstPress = 1;
constexpr LPARAM Repeat = 1 | (LPARAM{1} << 30);
constexpr LPARAM AltHeld = LPARAM{1} << 29;

TEST_F(EngineTest, SpaceStopsTheClockAndTheMusicUntilPressedAgain) {
  MakeEngine();
  std::vector<bool> music;
  Engine->PauseChanged = [&music](bool paused) { music.push_back(paused); };
  clock->Advance(16);
  Engine->RenderFrame();
  ASSERT_EQ(Engine->DemoTime, 16u);

  Send(WM_KEYDOWN, VK_SPACE, FirstPress);
  Send(WM_KEYDOWN, VK_SPACE, Repeat);  // a held key does not toggle again
  EXPECT_TRUE(Engine->Paused);
  EXPECT_EQ(music, std::vector<bool>{true});
  events.clear();
  QvNull().ClearCalls();
  clock->Advance(5000);
  Engine->RenderFrame();  // paused: the last frame is shown again, nothing is drawn
  Engine->RenderFrame();
  EXPECT_EQ(Engine->DemoTime, 16u);
  EXPECT_TRUE(events.empty()) << "scene callbacks ran while paused";
  EXPECT_EQ(QvNull().CallsNamed("Present").size(), 2u);
  EXPECT_TRUE(QvNull().CallsNamed("BeginScene").empty());

  Send(WM_KEYUP, VK_SPACE, 0);
  Send(WM_KEYDOWN, VK_SPACE, FirstPress);
  EXPECT_FALSE(Engine->Paused);
  EXPECT_EQ(music, (std::vector<bool>{true, false}));
  clock->Advance(16);
  Engine->RenderFrame();
  // The five paused seconds never reach the demo: the music went on from the same place.
  EXPECT_EQ(Engine->DemoTime, 32u);
  EXPECT_EQ(Engine->FrameTime, 16u);
}

TEST_F(EngineTest, AltEnterSwitchesBetweenWindowAndFullScreenKeepingBackBufferAndClock) {
  MakeEngine();
  clock->Advance(40);
  Engine->RenderFrame();
  const uint32_t demoTime = Engine->DemoTime;
  D3DSURFACE_DESC before{};
  Engine->D3D->GetBackBufferDesc(before);

  struct Step {
    UINT message;
    LPARAM lParam;
    bool fullScreen;
  };
  const Step steps[] = {
      {WM_KEYDOWN, FirstPress, false},             // Enter alone does nothing
      {WM_SYSKEYDOWN, FirstPress | AltHeld, true},  // Alt+Enter
      {WM_SYSKEYDOWN, Repeat | AltHeld, true},      // held: no second switch
      {WM_SYSKEYDOWN, FirstPress | AltHeld, false},
      {WM_SYSKEYDOWN, FirstPress | AltHeld, true},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Send(step.message, VK_RETURN, step.lParam), 0);
    EXPECT_EQ(Engine->FullScreen, step.fullScreen);
    EXPECT_EQ(Engine->Windowed, !step.fullScreen);
    EXPECT_EQ(QvIsWindowFullScreen(Engine->WindowHandle) != FALSE, step.fullScreen);
    RECT client{};
    GetClientRect(Engine->WindowHandle, &client);
    if (step.fullScreen) {
      EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN));
      EXPECT_EQ(client.bottom, GetSystemMetrics(SM_CYSCREEN));
    } else {
      EXPECT_EQ(client.right, 800);
      EXPECT_EQ(client.bottom, 600);
    }
    D3DSURFACE_DESC after{};
    Engine->D3D->GetBackBufferDesc(after);
    EXPECT_EQ(after.Width, before.Width);
    EXPECT_EQ(after.Height, before.Height);
    EXPECT_EQ(Engine->DemoTime, demoTime);
  }
  EXPECT_TRUE(CursorHidden) << "full screen hides the cursor, as a full-screen start does";
}

TEST(PresentFit, PictureKeepsItsProportionsBetweenBlackBars) {
  struct Case {
    int sw, sh, tw, th;
    QvPresentRect expected;
  };
  const Case cases[] = {
      {800, 600, 800, 600, {0, 0, 800, 600}},         // one to one
      {800, 600, 1920, 1080, {240, 0, 1440, 1080}},   // pillar box
      {1920, 1080, 1280, 1024, {0, 152, 1280, 720}},  // letter box
      {1920, 1080, 1920, 1080, {0, 0, 1920, 1080}},
      {800, 600, 1600, 1200, {0, 0, 1600, 1200}},     // a high-density window: twice the pixels
      {640, 480, 1001, 500, {167, 0, 667, 500}},      // rounded to the nearest pixel, centred
      {800, 600, 0, 600, {0, 0, 0, 0}},               // minimised: nothing to draw into
      {0, 600, 800, 600, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const QvPresentRect r = QvFitPresentRect(c.sw, c.sh, c.tw, c.th);
    SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " in " + std::to_string(c.tw) + "x" +
                 std::to_string(c.th));
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
}

}  // namespace

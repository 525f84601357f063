/*
 * Checks how the window and the engine steer each other: size, activation, minimising, keys,
 * cursor and the ways out of the loop. Messages go straight into the window procedure through Send
 * when only its answer matters, and in as SDL events when Run has to pick them up itself. The
 * outcome is read from the engine and from the globals AppActive, AppWindowed and CursorHidden.
 */
#include "engine_fixture.h"
#include "platform/win32/sdl_window.h"

namespace {

SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  return e;
}

// Empties the queue, which also serves to drop what window creation left there. It stops at
// WM_PAINT, because Win32 hands that out after the other messages and again and again until the
// window is validated, so waiting for an empty queue might not end.
std::vector<MSG> Queued() {
  std::vector<MSG> messages;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_PAINT) messages.push_back(msg);
  return messages;
}

TEST_F(EngineTest, WindowedWindowHasTheClientSizeAtTheTopLeft) {
  MakeEngine();
  ASSERT_TRUE(Engine->Ok) << Engine->ErrorText;
  RECT client{};
  ASSERT_TRUE(GetClientRect(Engine->WindowHandle, &client));
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
  EXPECT_TRUE(Engine->Windowed);
  EXPECT_TRUE(AppWindowed);
  EXPECT_TRUE(AppActive);
  EXPECT_EQ(Engine->FPSTextY, 75);
  EXPECT_FALSE(Engine->D3D->StencilBuffer) << "no stencil asked for";
}

TEST_F(EngineTest, FullScreenWindowCoversTheDesktop) {
  // Differs from the 800x600 the engine is given, which shows that a full screen window takes its
  // size from the desktop.
  QvSetHeadlessDesktop(QvDesktop{1280, 1024, 32});
  MakeEngine(true, true);
  ASSERT_TRUE(Engine->Ok);
  RECT client{};
  GetClientRect(Engine->WindowHandle, &client);
  EXPECT_EQ(client.right, 1280);
  EXPECT_EQ(client.bottom, 1024);
  EXPECT_FALSE(AppWindowed);
  EXPECT_TRUE(Engine->D3D->StencilBuffer) << "stencil asked for and found";
}

TEST_F(EngineTest, DeviceFailureIsTheEnginesError) {
  QvNull().FailAlways("Direct3D.CreateDevice");
  MakeEngine();
  EXPECT_FALSE(Engine->Ok);
  EXPECT_EQ(Engine->ErrorText, "D3D device create error.");
  EXPECT_TRUE(IsWindow(Engine->WindowHandle)) << "the window stays";
  // Callers may keep asking for frames after a failed start; without a device not even the update
  // runs.
  Engine->RenderFrame();  // no device: nothing happens
  EXPECT_TRUE(events.empty());
}

TEST_F(EngineTest, PaintDrawsAFrameOnceTheEngineExists) {
  // Not made with MakeEngine, which would clear the events this test looks at. The local pointer
  // keeps Engine unassigned until the constructor and its first paint are over.
  TzelEngine* made = new TzelEngine(
      {.Caption = "Quorvendalix", .UpdateProc = &Update, .RenderProc = &Render, .Device = {.Width = 800, .Height = 600}});
  EXPECT_TRUE(events.empty()) << "the first paint comes before Engine is assigned";
  Engine = made;
  Send(WM_PAINT, 0);
  EXPECT_EQ(events.size(), 2u);
}

// Key messages are the window procedure's own: every key, pressed or released, returns 0 and
// only the viewer's keys do something (nothing here is queued but Escape's close).
TEST_F(EngineTest, KeyMessagesAreHandledAndOnlyEscapeQueuesAClose) {
  MakeEngine();
  Queued();
  for (BYTE key : {BYTE{'A'}, VK_RETURN, VK_F1, VK_NUMPAD5, VK_UP, VK_CONTROL, VK_ADD}) {
    EXPECT_EQ(Send(WM_KEYDOWN, key), 0) << "key " << int(key);
    EXPECT_EQ(Send(WM_KEYUP, key), 0) << "key " << int(key);
  }
  EXPECT_TRUE(Queued().empty());
  EXPECT_FALSE(Engine->Paused);
}

TEST_F(EngineTest, EscapePostsCloseAndReturnsZero) {
  MakeEngine();
  Queued();
  EXPECT_EQ(Send(WM_KEYDOWN, VK_ESCAPE), 0);
  std::vector<MSG> messages = Queued();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, WM_CLOSE);
  EXPECT_EQ(messages[0].hwnd, Engine->WindowHandle);
}

TEST_F(EngineTest, EscapeEndsTheLoop) {
  MakeEngine();
  onUpdate = [this] {
    // Each frame logs two events and the update is logged before this hook, so a count of 5 means
    // the third frame's update. That frame still renders, which gives the 6 events expected below.
    if (events.size() == 3 * 2 - 1) QvInjectSdlEvent(Engine->WindowHandle, KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
  };
  Engine->Run();
  EXPECT_TRUE(Engine->Terminated);
  EXPECT_FALSE(IsWindow(Engine->WindowHandle));
  EXPECT_GE(events.size(), 6u);
}

TEST_F(EngineTest, QuitAndClosingTheWindowEndTheLoop) {
  // Both ways out destroy the window, so each pass builds its own engine and deletes it again.
  for (bool byQuit : {true, false}) {
    MakeEngine();
    onUpdate = [byQuit] {
      if (byQuit) {
        Engine->Quit();
      } else {
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        QvInjectSdlEvent(Engine->WindowHandle, close);
      }
    };
    Engine->Run();
    EXPECT_FALSE(IsWindow(Engine->WindowHandle));
    DestroyEngine();
  }
}

// A window that loses the focus goes on playing; in full screen AppActive turns false and
// RenderFrame does nothing until the activation comes back.
TEST_F(EngineTest, ActivationMattersOnlyInFullScreen) {
  for (bool fullScreen : {false, true}) {
    MakeEngine(fullScreen);
    Send(WM_ACTIVATEAPP, 0);
    EXPECT_EQ(AppActive, !fullScreen);
    Engine->RenderFrame();
    EXPECT_EQ(events.empty(), fullScreen) << "frames stop only in full screen";
    Send(WM_ACTIVATEAPP, 1);
    EXPECT_TRUE(AppActive);
    DestroyEngine();
  }
}

TEST_F(EngineTest, MinimisingPausesAndRestoringJumpsTheDemoTime) {
  MakeEngine();
  clock->Advance(10);
  Engine->RenderFrame();
  uint32_t before = Engine->DemoTime;
  Send(WM_SYSCOMMAND, SC_MINIMIZE | 0x2);  // the low four bits do not count
  EXPECT_FALSE(AppActive);
  events.clear();
  clock->Advance(4000);
  Engine->RenderFrame();
  EXPECT_TRUE(events.empty());
  Send(WM_SYSCOMMAND, SC_RESTORE);
  EXPECT_TRUE(AppActive);
  clock->Advance(16);
  Engine->RenderFrame();
  // The pause is not taken out of the clock: 4000 ms minimised and 16 ms after make one frame of
  // 4016 ms, and the demo time leaps by as much.
  EXPECT_EQ(Engine->FrameTime, 4016u);
  EXPECT_EQ(Engine->DemoTime, before + 4016u);
}

TEST_F(EngineTest, HiddenCursorStaysHidden) {
  MakeEngine();
  Engine->SetCursorVisible(false);
  EXPECT_FALSE(Engine->CursorVisible);
  EXPECT_TRUE(CursorHidden);
  EXPECT_FALSE(QvCursorShown());
  EXPECT_EQ(QvNull().LastCall("ShowCursor")->ToString(), "ShowCursor(0)");
  // Win32 sends this when the mouse moves over the client area, and default handling would put the
  // class cursor back. The handler therefore has to apply the hidden state again.
  EXPECT_EQ(Send(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 0);
  EXPECT_FALSE(QvCursorShown()) << "the class cursor does not come back";
  Engine->SetCursorVisible(true);
  EXPECT_TRUE(QvCursorShown());
  EXPECT_EQ(QvCurrentCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

}  // namespace

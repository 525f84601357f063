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
  EXPECT_EQ(CurrentMouse.X, -1) << "every byte 0xFF";
}

TEST_F(EngineTest, FullScreenWindowCoversTheDesktop) {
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
  Engine->RenderFrame();  // no device: nothing happens
  EXPECT_TRUE(events.empty());
}

TEST_F(EngineTest, PaintDrawsAFrameOnceTheEngineExists) {
  TzelEngine* made = new TzelEngine(
      {.Caption = "Quorvendalix", .UpdateProc = &Update, .RenderProc = &Render, .Device = {.Width = 800, .Height = 600}});
  EXPECT_TRUE(events.empty()) << "the first paint comes before Engine is assigned";
  Engine = made;
  Send(WM_PAINT, 0);
  EXPECT_EQ(events.size(), 2u);
}

// The slots scenes read while a key is held (InputKeys[n]); the keypad's arrows share the
// arrow keys' slots.
TEST_F(EngineTest, EachControlKeyHoldsItsOwnSlotWhileDown) {
  MakeEngine();
  const std::vector<std::vector<BYTE>> keysBySlot = {
      {VK_SPACE},         {VK_CONTROL},        {VK_SHIFT},          {VK_ADD},     {VK_SUBTRACT},
      {VK_UP, VK_NUMPAD8}, {VK_DOWN, VK_NUMPAD2}, {VK_LEFT, VK_NUMPAD4}, {VK_RIGHT, VK_NUMPAD6},
      {VK_NUMPAD9},       {VK_NUMPAD3},        {VK_NUMPAD1},        {VK_NUMPAD7},
  };
  ASSERT_EQ(keysBySlot.size(), InputKeys.size()) << "every slot has its key";
  auto held = [] {
    std::vector<int> slots;
    for (size_t i = 0; i < InputKeys.size(); ++i)
      if (InputKeys[i]) slots.push_back(static_cast<int>(i));
    return slots;
  };
  for (size_t slot = 0; slot < keysBySlot.size(); ++slot)
    for (BYTE key : keysBySlot[slot]) {
      EXPECT_EQ(Send(WM_KEYDOWN, key), 0);
      EXPECT_EQ(held(), std::vector<int>{static_cast<int>(slot)}) << "key " << int(key);
      EXPECT_EQ(InputKeySlot(key), static_cast<int>(slot));
      EXPECT_EQ(Send(WM_KEYUP, key), 0);
      EXPECT_TRUE(held().empty()) << "key " << int(key);
    }

  // Held keys add up; a release clears only its own slot.
  Send(WM_KEYDOWN, VK_SPACE);
  Send(WM_KEYDOWN, VK_NUMPAD4);
  EXPECT_EQ(held(), (std::vector<int>{0, 7}));
  Send(WM_KEYUP, VK_SPACE);
  EXPECT_EQ(held(), std::vector<int>{7});

  // Other keys touch no slot, nor the one held.
  for (BYTE other : {BYTE{'A'}, VK_RETURN, VK_F1, VK_NUMPAD5}) {
    EXPECT_EQ(InputKeySlot(other), -1);
    EXPECT_EQ(Send(WM_KEYDOWN, other), 0);
    EXPECT_EQ(held(), std::vector<int>{7}) << "key " << int(other);
    EXPECT_EQ(Send(WM_KEYUP, other), 0);
    EXPECT_EQ(held(), std::vector<int>{7}) << "key " << int(other);
  }
  Send(WM_KEYUP, VK_NUMPAD4);
  EXPECT_TRUE(held().empty());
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

TEST_F(EngineTest, KeyMessagesRefreshTheKeyboardState) {
  MakeEngine();
  QvInjectSdlEvent(Engine->WindowHandle, KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE));
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  DispatchMessageA(&msg);
  EXPECT_NE(KeyState[VK_SPACE] & 0x80, 0);
  EXPECT_TRUE(InputKeys[0]);
}

TEST_F(EngineTest, EscapeEndsTheLoop) {
  MakeEngine();
  onUpdate = [this] {
    if (events.size() == 3 * 2 - 1) QvInjectSdlEvent(Engine->WindowHandle, KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
  };
  Engine->Run();
  EXPECT_TRUE(Engine->Terminated);
  EXPECT_FALSE(IsWindow(Engine->WindowHandle));
  EXPECT_GE(events.size(), 6u);
}

TEST_F(EngineTest, QuitAndClosingTheWindowEndTheLoop) {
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

TEST_F(EngineTest, MouseXLosesTheBorderOnlyInAWindow) {
  for (bool fullScreen : {false, true}) {
    MakeEngine(fullScreen);
    Send(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(100, 50));
    EXPECT_EQ(LiveMouse.X, fullScreen ? 100 : 99);
    EXPECT_EQ(LiveMouse.Y, 50);
    EXPECT_TRUE(LiveMouse.Left);
    EXPECT_FALSE(LiveMouse.Right);
    EXPECT_TRUE(LiveMouse.Shift);
    EXPECT_FALSE(LiveMouse.Ctrl);
    Send(WM_RBUTTONDOWN, MK_RBUTTON | MK_MBUTTON | MK_CONTROL, MAKELPARAM(0, 65535));
    EXPECT_TRUE(LiveMouse.Right);
    EXPECT_TRUE(LiveMouse.Middle);
    EXPECT_TRUE(LiveMouse.Ctrl);
    EXPECT_EQ(LiveMouse.Y, 65535) << "the word is read unsigned";
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    EXPECT_TRUE(LiveMouse.DoubleClick);
    DestroyEngine();
  }
}

TEST_F(EngineTest, MouseStateIsCopiedAtEveryFrame) {
  MakeEngine();
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(11, 22));
  Engine->RenderFrame();
  EXPECT_EQ(CurrentMouse.Y, 22);
  EXPECT_EQ(PreviousMouse.Y, -1);
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(11, 33));
  Engine->RenderFrame();
  EXPECT_EQ(CurrentMouse.Y, 33);
  EXPECT_EQ(PreviousMouse.Y, 22);
}

TEST_F(EngineTest, WheelKeepsItsSignedDelta) {
  MakeEngine();
  const std::pair<int, int> notches[] = {{120, 120}, {-120, -120}, {240, 240}, {-360, -360}};
  for (auto [delta, stored] : notches) {
    Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(static_cast<int16_t>(delta))) << 16, 0);
    EXPECT_EQ(LiveMouse.Wheel, stored) << delta;
  }
}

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
  EXPECT_EQ(Send(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 0);
  EXPECT_FALSE(QvCursorShown()) << "the class cursor does not come back";
  Engine->SetCursorVisible(true);
  EXPECT_TRUE(QvCursorShown());
  EXPECT_EQ(QvCurrentCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(EngineTest, CharactersAreRemembered) {
  MakeEngine();
  Send(WM_CHAR, 'q');
  EXPECT_EQ(LastChar, static_cast<uint32_t>('q'));
}

}  // namespace

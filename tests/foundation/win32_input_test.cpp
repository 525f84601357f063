/*
 * Feeds hand-built SDL events to a window through QvInjectSdlEvent and checks the Win32 messages
 * that Drain then takes from the queue. Small builders zero an event and fill in the fields a test
 * needs. One table maps single events to their last message; the tests after it cover what depends
 * on the window class, on message order or on earlier events. Key and button state outlives a
 * single event, so the table resets the window system for each row, while the later tests build on
 * that state on purpose.
 */
#include <cstring>
#include <string>

#include "platform/win32/sdl_window.h"
#include "win32_fixture.h"

namespace {

// The pressed or released state is derived from the type, so the two cannot disagree. Modifiers
// default to none and must be given where they matter: keypad 8 becomes VK_NUMPAD8 with KMOD_NUM
// but VK_UP without it. The repeat field stays zero.
SDL_Event Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

// Leaves the window id at zero; the target is the HWND passed to QvInjectSdlEvent.
SDL_Event Window(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = id;
  return e;
}

// A clicks value of 2 marks the second press of a double click; whether it becomes a double-click
// message also depends on the window's class style.
SDL_Event Button(Uint32 type, Uint8 button, Uint8 clicks, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.clicks = clicks;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Here state is a mask of the buttons held during the motion, such as SDL_BUTTON_LMASK, not a
// pressed or released flag as in Button.
SDL_Event Motion(int x, int y, Uint32 state) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = state;
  return e;
}

// Positive y is a turn away from the user. Each notch counts 120 in the high word of wParam, so 2
// gives 240 and -1 gives 0xFF88, which is -120 as a signed 16-bit value.
SDL_Event Wheel(int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return e;
}

SDL_Event Text(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Copies at most one byte less than the array holds; the zeroed event supplies the terminator.
  std::strncpy(e.text.text, text, sizeof e.text.text - 1);
  return e;
}

// One event and the message expected from it. A message of 0 means that nothing may be queued at
// all.
struct Translation {
  const char* name;
  SDL_Event event;
  UINT message;  // of the last message queued
  WPARAM wParam;
  LPARAM lParam;  // compared only where not -1
};

// Only the last message is compared, since motion queues a cursor request before its own. In
// lParam the low word is the repeat count, bit 29 is Alt, bit 30 says the key was down before and
// bit 31 that it is going up: a released arrow gives 0xC0000001, Alt+F4 bit 29 plus 1. Letters
// follow the layout, so the Q position with symbol a gives 'A'. Text is decoded from UTF-8, so the
// bytes C3 A9 arrive as the one character 0xE9.
TEST_F(WindowTest, SdlEventsBecomeTheMessagesTheWindowProcedureHandles) {
  const Translation table[] = {
      {"escape", Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), WM_KEYDOWN, VK_ESCAPE, 1},
      {"space", Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE), WM_KEYDOWN, VK_SPACE, 1},
      {"letter by layout", Key(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_a), WM_KEYDOWN, 'A', -1},
      {"digit", Key(SDL_KEYDOWN, SDL_SCANCODE_7, SDLK_7), WM_KEYDOWN, '7', -1},
      {"keypad 8 num lock", Key(SDL_KEYDOWN, SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), WM_KEYDOWN, VK_NUMPAD8, -1},
      {"keypad 8 no num lock", Key(SDL_KEYDOWN, SDL_SCANCODE_KP_8, SDLK_KP_8), WM_KEYDOWN, VK_UP, -1},
      {"keypad plus", Key(SDL_KEYDOWN, SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS), WM_KEYDOWN, VK_ADD, -1},
      {"keypad minus", Key(SDL_KEYDOWN, SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS), WM_KEYDOWN, VK_SUBTRACT, -1},
      {"right ctrl", Key(SDL_KEYDOWN, SDL_SCANCODE_RCTRL, SDLK_RCTRL), WM_KEYDOWN, VK_CONTROL, -1},
      {"left shift", Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), WM_KEYDOWN, VK_SHIFT, -1},
      {"arrow up released", Key(SDL_KEYUP, SDL_SCANCODE_UP, SDLK_UP), WM_KEYUP, VK_UP,
       static_cast<LPARAM>(0xC0000001u)},
      {"alt f4", Key(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT), WM_SYSKEYDOWN, VK_F4, (LPARAM{1} << 29) | 1},
      {"f10", Key(SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10), WM_SYSKEYDOWN, VK_F10, -1},
      {"unknown key", Key(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN), 0, 0, -1},
      {"minimise", Window(SDL_WINDOWEVENT_MINIMIZED), WM_SYSCOMMAND, SC_MINIMIZE, 0},
      {"restore", Window(SDL_WINDOWEVENT_RESTORED), WM_SYSCOMMAND, SC_RESTORE, 0},
      {"focus", Window(SDL_WINDOWEVENT_FOCUS_GAINED), WM_ACTIVATEAPP, 1, 0},
      {"focus lost", Window(SDL_WINDOWEVENT_FOCUS_LOST), WM_ACTIVATEAPP, 0, 0},
      {"close", Window(SDL_WINDOWEVENT_CLOSE), WM_CLOSE, 0, 0},
      {"motion", Motion(10, 20, 0), WM_MOUSEMOVE, 0, MAKELPARAM(10, 20)},
      {"motion dragging", Motion(3, 4, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK), WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON,
       MAKELPARAM(3, 4)},
      {"left down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 5, 6), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6)},
      {"left up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 5, 6), WM_LBUTTONUP, 0, MAKELPARAM(5, 6)},
      {"left double", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 5, 6), WM_LBUTTONDBLCLK, MK_LBUTTON, -1},
      {"right down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 7, 8), WM_RBUTTONDOWN, MK_RBUTTON, -1},
      {"middle down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 7, 8), WM_MBUTTONDOWN, MK_MBUTTON, -1},
      {"x button", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 7, 8), WM_XBUTTONDOWN,
       MK_XBUTTON1 | (WPARAM{XBUTTON1} << 16), -1},
      {"wheel up", Wheel(1), WM_MOUSEWHEEL, WPARAM{120} << 16, -1},
      {"wheel down", Wheel(-1), WM_MOUSEWHEEL, WPARAM{0xFF88} << 16, -1},
      {"wheel two notches", Wheel(2), WM_MOUSEWHEEL, WPARAM{240} << 16, -1},
      {"text", Text("a"), WM_CHAR, 'a', 1},
      {"text beyond ascii", Text("\xC3\xA9"), WM_CHAR, 0xE9, 1},
  };
  for (const Translation& row : table) {
    SCOPED_TRACE(row.name);
    QvResetWindowSystem();  // fresh key and button state for each row
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = "row";
    RegisterClassExA(&wc);
    // The style has no WS_VISIBLE, unlike the fixture's own window. The handle is needed below to
    // check that the message names this window.
    HWND w = CreateWindowExA(0, "row", "t", 0, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    QvInjectSdlEvent(w, row.event);
    std::vector<MSG> messages = Drain();
    // An untranslated key must leave the queue empty; the row ends here because back() needs at
    // least one message.
    if (row.message == 0) {
      EXPECT_TRUE(messages.empty());
      continue;
    }
    // An assertion, not an expectation, because back() on an empty vector is undefined. A failure
    // here leaves the test, so later rows do not run.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().hwnd, w);
    EXPECT_EQ(messages.back().message, row.message);
    EXPECT_EQ(messages.back().wParam, row.wParam);
    if (row.lParam != -1) {
      EXPECT_EQ(messages.back().lParam, row.lParam);
    }
  }
}

// One motion event queues exactly two messages. The low word of the first one's lParam is the
// hit-test code, which lets the window procedure choose a cursor before it handles the move.
TEST_F(WindowTest, MotionAsksForTheCursorFirst) {
  QvInjectSdlEvent(window, Motion(1, 2, 0));
  std::vector<MSG> messages = Drain();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].message, WM_SETCURSOR);
  EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(messages[0].lParam)), HTCLIENT);
  EXPECT_EQ(messages[1].message, WM_MOUSEMOVE);
}

// The class style stays zero here. The same kind of event, with clicks at 2, gives
// WM_LBUTTONDBLCLK in the table, where the class has CS_DBLCLKS, but a plain WM_LBUTTONDOWN for
// this window.
TEST_F(WindowTest, DoubleClicksNeedTheClassStyle) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &Proc;
  wc.lpszClassName = "plain";
  RegisterClassExA(&wc);
  HWND plain = CreateWindowExA(0, "plain", "t", 0, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  QvInjectSdlEvent(plain, Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 1, 1));
  std::vector<MSG> messages = Drain();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, WM_LBUTTONDOWN);
}

// The motion event carries no modifiers of its own; MK_SHIFT and MK_CONTROL come from the key
// events injected before it, so the order of the three calls matters.
TEST_F(WindowTest, ModifiersShowInMouseFlags) {
  QvInjectSdlEvent(window, Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT));
  QvInjectSdlEvent(window, Key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL));
  QvInjectSdlEvent(window, Motion(1, 1, 0));
  std::vector<MSG> messages = Drain();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().wParam, MK_SHIFT | MK_CONTROL);
}

// Bit 0x80 of a key's byte means down and bit 0x01 toggled. Injecting an event does not change
// this table; taking its message from the queue does. The right shift sets both its own entry and
// the general VK_SHIFT, but not the left one.
TEST_F(WindowTest, KeyboardStateFollowsTheMessagesTakenFromTheQueue) {
  QvInjectSdlEvent(window, Key(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT));
  BYTE keys[256];
  GetKeyboardState(keys);
  EXPECT_EQ(keys[VK_SHIFT] & 0x80, 0) << "not taken from the queue yet";
  Drain();
  GetKeyboardState(keys);
  EXPECT_NE(keys[VK_SHIFT] & 0x80, 0);
  EXPECT_NE(keys[VK_RSHIFT] & 0x80, 0);
  EXPECT_EQ(keys[VK_LSHIFT] & 0x80, 0);

  // Two changes wait in the queue together, and one Drain applies both: shift goes up, and caps
  // lock reads 0x80 for down plus 0x01 for toggled.
  QvInjectSdlEvent(window, Key(SDL_KEYUP, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT));
  QvInjectSdlEvent(window, Key(SDL_KEYDOWN, SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK));
  Drain();
  GetKeyboardState(keys);
  EXPECT_EQ(keys[VK_SHIFT] & 0x80, 0);
  EXPECT_EQ(keys[VK_CAPITAL], 0x81) << "down and toggled on";
  EXPECT_FALSE(GetKeyboardState(nullptr));
}

// The second press comes with no release between and with SDL's repeat field still zero, so bit 30
// has to come from the remembered key state.
TEST_F(WindowTest, AutoRepeatMarksThePreviousState) {
  QvInjectSdlEvent(window, Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a));
  QvInjectSdlEvent(window, Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a));
  std::vector<MSG> messages = Drain();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].lParam & (LPARAM{1} << 30), 0);
  EXPECT_NE(messages[1].lParam & (LPARAM{1} << 30), 0);
}

}  // namespace

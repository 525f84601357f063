// SDL events become window messages here, for real windows and for injected events alike.
//
//   window shown / exposed        -> the window needs painting (WM_PAINT when the queue is empty)
//   window minimized / maximized / restored -> WM_SYSCOMMAND SC_MINIMIZE / SC_MAXIMIZE / SC_RESTORE
//   focus gained / lost           -> WM_ACTIVATEAPP 1 / 0
//   window close, SDL_QUIT        -> WM_CLOSE (SDL_QUIT, or a window destroyed from outside:
//                                    to every window)
//   size changed                  -> WM_SIZE
//   key down / up                 -> WM_KEYDOWN / WM_KEYUP (WM_SYSKEY... with Alt, for Alt and F10)
//   text input                    -> WM_CHAR, one per character
//   mouse motion                  -> WM_SETCURSOR, then WM_MOUSEMOVE
//   buttons                       -> WM_[LRM]BUTTONDOWN / UP, a second click WM_[LRM]BUTTONDBLCLK
//                                    (class style CS_DBLCLKS), X buttons WM_XBUTTON...
//   wheel                         -> WM_MOUSEWHEEL / WM_MOUSEHWHEEL, 120 per notch
#include "platform/win32/sdl_keys.h"
#include "platform/win32/sdl_window_system.h"

namespace {

// SDL events are turned into posted messages, so no window procedure runs here. The pump drains
// SDL's queue, finds the target by SDL window id and hands both to QvTranslateSdlEvent, which
// picks a handler; an injected event enters there with its window already named. Handlers first
// update the shared mouse position, buttons and asyncKeys, then post, because the message
// parameters and the position stamped on each message are read from that state.
void Post(QvWindow* window, UINT message, WPARAM wParam, LPARAM lParam) {
  PostMessageA(window, message, wParam, lParam);
}

// Keeps the low 16 bits, so a point left of or above the client area keeps its sign: -5 becomes
// 0xFFFB.
WORD Coordinate(int v) { return static_cast<WORD>(static_cast<int16_t>(v)); }

LPARAM ClientPoint(const QvWindowSystem& ws) { return MAKELPARAM(Coordinate(ws.mouse.x), Coordinate(ws.mouse.y)); }

// Reads the state as it is now, so a handler must record its own button before calling this.
WPARAM MouseKeyFlags(const QvWindowSystem& ws) {
  WPARAM flags = 0;
  if (ws.mouseButtons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
  if (ws.mouseButtons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
  if (ws.mouseButtons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
  if (ws.mouseButtons & SDL_BUTTON_X1MASK) flags |= MK_XBUTTON1;
  if (ws.mouseButtons & SDL_BUTTON_X2MASK) flags |= MK_XBUTTON2;
  if (ws.asyncKeys[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
  if (ws.asyncKeys[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
  return flags;
}

void WindowEvent(QvWindow* window, const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SHOWN:
      window->visible = true;
      window->needsPaint = true;
      break;
    case SDL_WINDOWEVENT_HIDDEN: window->visible = false; break;
    case SDL_WINDOWEVENT_EXPOSED: window->needsPaint = true; break;
    case SDL_WINDOWEVENT_MINIMIZED: Post(window, WM_SYSCOMMAND, SC_MINIMIZE, 0); break;
    case SDL_WINDOWEVENT_MAXIMIZED: Post(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0); break;
    case SDL_WINDOWEVENT_RESTORED: Post(window, WM_SYSCOMMAND, SC_RESTORE, 0); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: Post(window, WM_ACTIVATEAPP, 1, 0); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: Post(window, WM_ACTIVATEAPP, 0, 0); break;
    case SDL_WINDOWEVENT_CLOSE: Post(window, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      // SDL reports the client size, while rect is the outer one: left 100, insets 8 and 8, width
      // 800 give right 916. The top-left corner stays, and rect is current before WM_SIZE can be
      // read.
      window->rect.right = window->rect.left + window->clientInset.left + window->clientInset.right + e.data1;
      window->rect.bottom = window->rect.top + window->clientInset.top + window->clientInset.bottom + e.data2;
      Post(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(Coordinate(e.data1), Coordinate(e.data2)));
      break;
    }
    default: break;
  }
}

// Windows-style scan code and extended bit, enough to tell left from right modifiers.
LPARAM KeyScanBits(const SDL_Keysym& key) {
  // SidedKey in messages.cpp reads these bits back; both places must agree.
  switch (key.scancode) {
    case SDL_SCANCODE_LSHIFT: return LPARAM{0x2A} << 16;
    case SDL_SCANCODE_RSHIFT: return LPARAM{0x36} << 16;
    case SDL_SCANCODE_LCTRL: return LPARAM{0x1D} << 16;
    case SDL_SCANCODE_RCTRL: return (LPARAM{0x1D} << 16) | (LPARAM{1} << 24);
    case SDL_SCANCODE_LALT: return LPARAM{0x38} << 16;
    case SDL_SCANCODE_RALT: return (LPARAM{0x38} << 16) | (LPARAM{1} << 24);
    default: return 0;
  }
}

void KeyEvent(QvWindow* window, const SDL_KeyboardEvent& e) {
  BYTE vk = QvVirtualKeyOf(e.keysym);
  if (vk == 0) return;
  QvWindowSystem& ws = QvWs();
  bool down = e.type == SDL_KEYDOWN;
  // Alt's own key counts as Alt whatever the modifiers say at that moment.
  bool alt = (e.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
  bool ctrl = (e.keysym.mod & KMOD_CTRL) != 0;
  // Ctrl+Alt makes plain key messages; F10 makes system ones even alone.
  bool system = (alt && !ctrl) || vk == VK_F10;
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  // Must be read before QvApplyKeyMessage below changes the key's bit.
  bool wasDown = (ws.asyncKeys[vk] & 0x80) != 0 || e.repeat;
  // The low word is a repeat count of 1. Bit 29 is Alt held, bit 30 the key was down before, bit
  // 31 a release: the first press of F4 with Alt gives 0x20000001, its release 0xE0000001.
  LPARAM lParam = 1 | KeyScanBits(e.keysym);
  if (alt && vk != VK_MENU) lParam |= LPARAM{1} << 29;
  if (!down || wasDown) lParam |= LPARAM{1} << 30;
  if (!down) lParam |= LPARAM{1} << 31;
  MSG msg{window, message, vk, lParam, 0, {}};
  // asyncKeys changes on arrival, even while the message waits in the queue; keyState follows when
  // it is removed. This copy serves only the table, so its time and point stay empty.
  QvApplyKeyMessage(ws.asyncKeys, msg);
  Post(window, message, vk, lParam);
}

// One WM_CHAR per character of UTF-8 text; wParam is the Unicode code point.
void TextEvent(QvWindow* window, const char* text) {
  // Unsigned bytes, since the comparisons below need values from 0x80 up to be positive.
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    uint32_t cp = *p++;
    int extra = 0;
    // The first byte tells how many more follow and gives the top bits. Bytes C3 A9: 0xC3 & 0x1F
    // is 3, one more byte, (3 << 6) | 0x29 is 0xE9.
    if (cp >= 0xF0) {
      cp &= 0x07;
      extra = 3;
    } else if (cp >= 0xE0) {
      cp &= 0x0F;
      extra = 2;
    } else if (cp >= 0xC0) {
      cp &= 0x1F;
      extra = 1;
    }
    // Stops at a byte that does not continue the character. The closing zero is one, so a
    // character cut short never reads past the end.
    for (; extra > 0 && (*p & 0xC0) == 0x80; --extra) cp = (cp << 6) | (*p++ & 0x3F);
    Post(window, WM_CHAR, cp, 1);
  }
}

// xButton goes into the high word of wParam, which is how the two X buttons are told apart while
// sharing messages.
struct ButtonMessages {
  Uint8 button;
  UINT down, up, doubleClick;
  WORD xButton;
};
constexpr ButtonMessages buttonMessages[] = {
    {SDL_BUTTON_LEFT, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, 0},
    {SDL_BUTTON_RIGHT, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, 0},
    {SDL_BUTTON_MIDDLE, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, 0},
    {SDL_BUTTON_X1, WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, XBUTTON1},
    {SDL_BUTTON_X2, WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, XBUTTON2},
};

void ButtonEvent(QvWindow* window, const SDL_MouseButtonEvent& e) {
  QvWindowSystem& ws = QvWs();
  bool down = e.type == SDL_MOUSEBUTTONDOWN;
  ws.mouse = POINT{e.x, e.y};
  Uint32 mask = SDL_BUTTON(e.button);
  // Done before the flags are taken, so a press lists its own button as held and a release does
  // not.
  ws.mouseButtons = down ? (ws.mouseButtons | mask) : (ws.mouseButtons & ~mask);
  // SDL keeps counting quick clicks, so even counts are double clicks: four quick presses give
  // down, double, down, double.
  bool doubleClick = down && e.clicks >= 2 && e.clicks % 2 == 0 && (window->classStyle & CS_DBLCLKS);

  for (const ButtonMessages& m : buttonMessages) {
    if (m.button != e.button) continue;
    UINT message = !down ? m.up : (doubleClick ? m.doubleClick : m.down);
    // X2 pressed with Shift held gives 0x00020044: button 2 above, MK_XBUTTON2 and MK_SHIFT below.
    WPARAM wParam = MouseKeyFlags(ws) | (static_cast<WPARAM>(m.xButton) << 16);
    Post(window, message, wParam, ClientPoint(ws));
  }
}

void WheelEvent(QvWindow* window, const SDL_MouseWheelEvent& e) {
  QvWindowSystem& ws = QvWs();
  // A flipped wheel reports both axes with the opposite sign.
  int sign = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
  // The wheel messages carry screen coordinates.
  LPARAM screen = MAKELPARAM(Coordinate(window->rect.left + window->clientInset.left + ws.mouse.x),
                             Coordinate(window->rect.top + window->clientInset.top + ws.mouse.y));
  WPARAM keys = MouseKeyFlags(ws);
  // One notch towards the user is y = -1, so -120, or 0xFF88 in the high word. The cut to 16 bits
  // keeps the sign from filling the higher bits of wParam. One event can post for both axes.
  if (e.y != 0) Post(window, WM_MOUSEWHEEL, keys | (WPARAM{Coordinate(sign * e.y * WHEEL_DELTA)} << 16), screen);
  if (e.x != 0) Post(window, WM_MOUSEHWHEEL, keys | (WPARAM{Coordinate(sign * e.x * WHEEL_DELTA)} << 16), screen);
}

// The id sits in a different member for each event type. Types not listed, and ids no longer in
// the table, give null, which QvTranslateSdlEvent ignores.
QvWindow* TargetOf(const SDL_Event& e) {
  Uint32 id = 0;
  switch (e.type) {
    case SDL_WINDOWEVENT: id = e.window.windowID; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: id = e.key.windowID; break;
    case SDL_TEXTINPUT: id = e.text.windowID; break;
    case SDL_MOUSEMOTION: id = e.motion.windowID; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: id = e.button.windowID; break;
    case SDL_MOUSEWHEEL: id = e.wheel.windowID; break;
    default: return nullptr;
  }
  auto it = QvWs().bySdlId.find(id);
  return it == QvWs().bySdlId.end() ? nullptr : it->second;
}

}  // namespace

void QvTranslateSdlEvent(QvWindow* window, const SDL_Event& event) {
  if (window == nullptr) return;
  QvWindowSystem& ws = QvWs();
  switch (event.type) {
    case SDL_WINDOWEVENT: WindowEvent(window, event.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: KeyEvent(window, event.key); break;
    case SDL_TEXTINPUT: TextEvent(window, event.text.text); break;
    case SDL_MOUSEMOTION:
      ws.mouse = POINT{event.motion.x, event.motion.y};
      // The whole button mask is replaced, which also corrects a press or release that was missed.
      ws.mouseButtons = event.motion.state;
      // The low word HTCLIENT is what DefWindowProcA tests before it sets the class cursor.
      Post(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
      Post(window, WM_MOUSEMOVE, MouseKeyFlags(ws), ClientPoint(ws));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: ButtonEvent(window, event.button); break;
    case SDL_MOUSEWHEEL: WheelEvent(window, event.wheel); break;
    case SDL_QUIT: Post(window, WM_CLOSE, 0, 0); break;
    default: break;
  }
}

void QvPumpSdlEvents() {
  QvWindowSystem& ws = QvWs();
  if (!ws.videoStarted) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      // Posting leaves the window list alone during the walk; sending WM_CLOSE could destroy a
      // window in the middle of it.
      for (const auto& window : ws.windows) QvTranslateSdlEvent(window.get(), event);
      continue;
    }
    QvTranslateSdlEvent(TargetOf(event), event);
  }
  // A window destroyed from outside ends as if it had been closed.
  if (QvTakeLostWindow()) {
    // Taking the lost mark clears it, so one loss closes once. The mark does not tell which window
    // is gone, so all are asked to close.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    for (const auto& window : ws.windows) QvTranslateSdlEvent(window.get(), quit);
  }
}

// An unknown window is ignored. The messages wait in the queue until the program reads them.
void QvInjectSdlEvent(HWND window, const SDL_Event& event) { QvTranslateSdlEvent(QvFindWindow(window), event); }

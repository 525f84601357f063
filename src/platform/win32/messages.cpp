// The message queue, sending and dispatching, the default window procedure and the
// keyboard state.
#include "platform/win32/sdl_window_system.h"

namespace {

// Messages are looked for in three places in turn: the posted queue, a pending quit, then windows
// that need painting, so quit and paint wait until no posted message matches. Posting appends to
// the queue, while sending calls the window's procedure at once. ws.keyState changes only when a
// key or button message is removed, so it follows what the program has read, not what has arrived.
// A program's loop gets, translates and dispatches, and DefWindowProcA finishes what the window's
// procedure passes on.
bool InRange(UINT message, UINT filterMin, UINT filterMax) {
  if (filterMin == 0 && filterMax == 0) return true;
  return message >= filterMin && message <= filterMax;
}

bool ForWindow(const MSG& msg, HWND filter) { return filter == nullptr || msg.hwnd == filter; }

// Returns 0 for a key without sides. Both Shift keys differ in scan code (bits 16 to 23): lParam
// 0x00360001 gives 0x36, the right one. Ctrl and Alt share a scan code, so the extended bit 24
// tells.
BYTE SidedKey(const MSG& msg) {
  bool right = false;
  switch (msg.wParam) {
    case VK_SHIFT:
      right = ((msg.lParam >> 16) & 0xFF) == 0x36;
      return right ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL:
      right = (msg.lParam >> 24) & 1;
      return right ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU:
      right = (msg.lParam >> 24) & 1;
      return right ? VK_RMENU : VK_LMENU;
    default: return 0;
  }
}

void SetKey(std::array<BYTE, 256>& keys, BYTE key, bool down) {
  if (down) {
    bool toggles = key == VK_CAPITAL || key == VK_NUMLOCK || key == VK_SCROLL;
    // The toggle bit flips only when the key was up, so auto-repeat leaves it alone. Caps Lock
    // goes 0x00, 0x81 on press, 0x01 on release, then 0x80 and 0x00.
    if (toggles && !(keys[key] & 0x80)) keys[key] ^= 0x01;
    keys[key] |= 0x80;
  } else {
    keys[key] &= 0x7F;
  }
}

}  // namespace

// Applies a key or mouse-button message to a key-state table.
void QvApplyKeyMessage(std::array<BYTE, 256>& keys, const MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
      SetKey(keys, static_cast<BYTE>(msg.wParam & 0xFF), down);
      if (BYTE sided = SidedKey(msg)) SetKey(keys, sided, down);
      break;
    }
    // A double click comes in place of the second press, so it must count as one.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: SetKey(keys, VK_LBUTTON, true); break;
    case WM_LBUTTONUP: SetKey(keys, VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: SetKey(keys, VK_RBUTTON, true); break;
    case WM_RBUTTONUP: SetKey(keys, VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: SetKey(keys, VK_MBUTTON, true); break;
    case WM_MBUTTONUP: SetKey(keys, VK_MBUTTON, false); break;
    default: break;
  }
}

void QvDropMessagesOf(HWND window) {
  std::erase_if(QvWs().queue, [&](const MSG& m) { return m.hwnd == window; });
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window is allowed: the message then belongs to no window, and dispatching it does
  // nothing.
  if (window != nullptr && QvFindWindow(window) == nullptr) return FALSE;
  QvWindowSystem& ws = QvWs();
  ws.queue.push_back(MSG{window, message, wParam, lParam, timeGetTime(), ws.mouse});
  return TRUE;
}

LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  QvWindow* window = QvFindWindow(handle);
  if (window == nullptr || window->proc == nullptr) return 0;
  return window->proc(handle, message, wParam, lParam);
}

void PostQuitMessage(INT exitCode) {
  // Quit is a flag, not a queue entry: messages posted later still come before it, and a second
  // call only replaces the code.
  QvWs().quitPending = true;
  QvWs().quitCode = exitCode;
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (msg == nullptr) return FALSE;
  QvPumpSdlEvents();
  QvWindowSystem& ws = QvWs();
  bool remove = (removeFlags & PM_REMOVE) != 0;

  for (auto it = ws.queue.begin(); it != ws.queue.end(); ++it) {
    // Messages that do not match stay queued in their order.
    if (!ForWindow(*it, window) || !InRange(it->message, filterMin, filterMax)) continue;
    *msg = *it;
    if (remove) {
      ws.queue.erase(it);
      QvApplyKeyMessage(ws.keyState, *msg);
    }
    return TRUE;
  }
  // Quit obeys the message range but not the window filter.
  if (ws.quitPending && InRange(WM_QUIT, filterMin, filterMax)) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(ws.quitCode), 0, timeGetTime(), ws.mouse};
    if (remove) ws.quitPending = false;
    return TRUE;
  }
  if (InRange(WM_PAINT, filterMin, filterMax)) {
    for (const auto& w : ws.windows) {
      if (!w->needsPaint || (window != nullptr && window != w.get())) continue;
      // WM_PAINT stays pending until the window is validated (DefWindowProc does that).
      *msg = MSG{w.get(), WM_PAINT, 0, 0, timeGetTime(), ws.mouse};
      return TRUE;
    }
  }
  return FALSE;
}

BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
  // -1 counts as true, so a caller's loop must test for a result above 0.
  if (msg == nullptr || (window != nullptr && QvFindWindow(window) == nullptr)) return -1;
  for (;;) {
    if (PeekMessageA(msg, window, filterMin, filterMax, PM_REMOVE)) return msg->message == WM_QUIT ? 0 : 1;
    // Only SDL can still bring a message; without a system window nothing ever will.
    if (!QvWs().videoStarted || QvWs().bySdlId.empty()) return -1;
    // With a null event SDL leaves what arrives in its own queue, for the next PeekMessageA to
    // pump.
    SDL_WaitEventTimeout(nullptr, 100);
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr || msg->message != WM_KEYDOWN) return FALSE;
  switch (msg->wParam) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE: {
      QvWindowSystem& ws = QvWs();
      // Put at the front, so the character is read before anything that followed its key. The mask
      // keeps the repeat count and drops the key bits. Other characters come from SDL's text
      // input.
      ws.queue.push_front(MSG{msg->hwnd, WM_CHAR, msg->wParam, msg->lParam & 0xFFFF, msg->time, msg->pt});
      return TRUE;
    }
    default: return FALSE;
  }
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (msg == nullptr) return 0;
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  QvWindow* window = QvFindWindow(handle);
  if (window == nullptr) return 0;
  switch (message) {
    case WM_CLOSE: DestroyWindow(handle); return 0;
    case WM_PAINT: window->needsPaint = false; return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
      if (LOWORD(static_cast<std::uintptr_t>(lParam)) == HTCLIENT && window->classCursor != nullptr)
        SetCursor(window->classCursor);
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 means Alt is held. Alt+F4 goes on as SC_CLOSE, then WM_CLOSE, then DestroyWindow,
      // passing the window's procedure at each message, so it can stop the close.
      if (wParam == VK_F4 && (lParam & (LPARAM{1} << 29))) SendMessageA(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND: {
      // SDL's own minimize, maximize and restore events also arrive as these commands, after the
      // fact. The flag tests keep them from asking SDL again.
      Uint32 flags = window->sdl ? SDL_GetWindowFlags(window->sdl) : 0;
      // The low four bits are not part of the command: 0xF062 counts as SC_CLOSE, 0xF060.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageA(handle, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE:
          if (window->sdl && !(flags & SDL_WINDOW_MINIMIZED)) SDL_MinimizeWindow(window->sdl);
          break;
        case SC_MAXIMIZE:
          if (window->sdl && !(flags & SDL_WINDOW_MAXIMIZED)) SDL_MaximizeWindow(window->sdl);
          break;
        case SC_RESTORE:
          if (window->sdl && (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) SDL_RestoreWindow(window->sdl);
          break;
        default: break;
      }
      return 0;
    }
    default: return 0;
  }
}

BOOL GetKeyboardState(BYTE* keyState) {
  if (keyState == nullptr) return FALSE;
  const auto& keys = QvWs().keyState;
  // The caller's buffer must hold 256 bytes.
  std::copy(keys.begin(), keys.end(), keyState);
  return TRUE;
}

// The demo window's procedure: the viewer's keys (Escape, Space, F12, Alt+Enter), the
// window's activation and minimising, which stop the frames in full screen, the hidden
// cursor, and paints, which draw a frame.
#include "engine/zel_engine.h"

bool AppActive = false;
bool AppWindowed = true;
bool CursorHidden = false;

LRESULT TzelEngine::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_PAINT:
      if (Engine) Engine->RenderFrame();
      break;
    case WM_ACTIVATEAPP:
      if (!AppWindowed) AppActive = wParam > 0;
      break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MINIMIZE) AppActive = false;
      else if ((wParam & 0xFFF0) == SC_RESTORE) AppActive = true;
      break;
    case WM_SETCURSOR:
      if (CursorHidden) {
        SetCursor(nullptr);
        return 0;
      }
      break;
    case WM_SYSKEYDOWN:
      // Alt+Enter, once per press (bit 29: Alt held; bit 30: the key was already down).
      if (wParam == VK_RETURN && (lParam & (LPARAM{1} << 29)) && !(lParam & (LPARAM{1} << 30))) {
        if (Engine) Engine->ToggleFullScreen();
        return 0;
      }
      break;
    case WM_KEYDOWN: {
      // Escape ends the demo; Space and F12 act once per press, not again while held.
      const bool firstPress = !(lParam & (LPARAM{1} << 30));
      if (wParam == VK_ESCAPE) PostMessageA(window, WM_CLOSE, 0, 0);
      if (wParam == VK_SPACE && firstPress && Engine) Engine->SetPaused(!Engine->Paused);
      if (wParam == VK_F12 && firstPress && Engine) Engine->SaveScreenshot();
      return 0;
    }
    case WM_KEYUP: return 0;
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Windows' own MessageBoxW, drawn by the system with its own fonts and placement, instead
// of SDL's box for Windows (a task dialog, or a dialog template of SDL's own when the common
// controls have none): a blank SDL box was reported under wine where a plain MessageBox
// showed its text.
#include <windows.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include "platform/files/wide_text_windows.h"
#include "platform/win32/message_box_system.h"

namespace {

HWND NativeWindow(SDL_Window* window) {
  if (window == nullptr) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) return nullptr;
  return info.info.win.window;
}

}  // namespace

int QvShowSystemMessageBox(SDL_Window* owner, const std::string& caption, const std::string& text, unsigned type) {
  // Over a window that covers the screen the box would open behind it: the window steps
  // back to the task bar first.
  if (owner != nullptr && (SDL_GetWindowFlags(owner) & SDL_WINDOW_FULLSCREEN) != 0) SDL_MinimizeWindow(owner);
  std::wstring shown;
  for (const wchar_t c : QvWideText(text)) {
    if (c == L'\n') shown += L'\r';
    shown += c;
  }
  // The box's own values for buttons and icon are those the program passes (MB_OK, ...).
  const HWND native = NativeWindow(owner);
  // Without an owner it still comes above a window that covers the screen.
  const UINT place = MB_SETFOREGROUND | (native == nullptr ? MB_TOPMOST : 0);
  return MessageBoxW(native, shown.c_str(), QvWideText(caption).c_str(), type | place);
}

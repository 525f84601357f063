// Full screen on the desktop's own mode and back to a framed window.
#include "platform/win32/full_screen.h"

#include "platform/win32/sdl_window_system.h"

BOOL QvSetWindowFullScreen(HWND handle, BOOL fullScreen, DWORD windowedStyle, INT clientWidth, INT clientHeight) {
  QvWindow* window = QvFindWindow(handle);
  if (window == nullptr) return FALSE;
  const DWORD style = fullScreen ? (WS_POPUP | WS_VISIBLE) : (windowedStyle | WS_VISIBLE);
  RECT rect{0, 0, fullScreen ? GetSystemMetrics(SM_CXSCREEN) : clientWidth,
            fullScreen ? GetSystemMetrics(SM_CYSCREEN) : clientHeight};
  RECT outer = rect;
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  window->style = style;
  window->clientInset = RECT{rect.left - outer.left, rect.top - outer.top, outer.right - rect.right,
                             outer.bottom - rect.bottom};
  // The frame grows outwards from the client area's corner at (0, 0), as at creation.
  window->rect = RECT{0, 0, outer.right - outer.left, outer.bottom - outer.top};
  window->madeWidth = rect.right;
  window->madeHeight = rect.bottom;
  window->visible = true;
  window->needsPaint = true;
  if (window->sdl == nullptr) return TRUE;

  SDL_Window* sdl = window->sdl;
  if (fullScreen) {
    // The geometry first, then the window manager's full-screen state: without a window
    // manager only the first takes effect, and the window still covers the display.
    SDL_Rect bounds{0, 0, rect.right, rect.bottom};
    const int display = SDL_GetWindowDisplayIndex(sdl);
    SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds);
    SDL_SetWindowResizable(sdl, SDL_FALSE);
    SDL_SetWindowBordered(sdl, SDL_FALSE);
    SDL_SetWindowPosition(sdl, bounds.x, bounds.y);
    SDL_SetWindowSize(sdl, bounds.w, bounds.h);
    SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(sdl, 0);
    SDL_SetWindowBordered(sdl, (style & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(sdl, (style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowSize(sdl, clientWidth, clientHeight);
    SDL_SetWindowPosition(sdl, window->clientInset.left, window->clientInset.top);
  }
  SDL_ShowWindow(sdl);
  SDL_RaiseWindow(sdl);
  return TRUE;
}

BOOL QvIsWindowFullScreen(HWND handle) {
  QvWindow* window = QvFindWindow(handle);
  if (window == nullptr) return FALSE;
  if (window->sdl != nullptr)
    return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0 ? TRUE : FALSE;
  return (window->style & WS_POPUP) != 0 ? TRUE : FALSE;
}

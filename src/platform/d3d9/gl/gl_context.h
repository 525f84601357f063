// The SDL window and OpenGL context a device draws through.
#pragma once

#include <string>

#include "platform/win32/types.h"

struct SDL_Window;

class QvGlContext {
 public:
  QvGlContext() = default;
  ~QvGlContext();
  QvGlContext(const QvGlContext&) = delete;
  QvGlContext& operator=(const QvGlContext&) = delete;

  // Uses the SDL window of hwnd when it has one, else a hidden window of width x height.
  // fullScreen makes the window cover its display in the desktop's own mode (no mode
  // switch; the refresh rate is the desktop's).
  bool Create(HWND hwnd, int width, int height, bool fullScreen, int refreshRate, std::string* error);
  void MakeCurrent();
  // interval: 0 immediate, 1 wait for vertical sync.
  void SetSwapInterval(int interval);
  void Swap();
  void DrawableSize(int* width, int* height) const;
  SDL_Window* Window() const { return window_; }
  // The context is gone with every object made in it (in a browser: the page's WebGL context
  // was lost, and may be given back later). A desktop context is lost only by LoseForTest.
  bool Lost() const;
  // For tests: the context is replaced by a new one, in which no object of the old exists,
  // and Lost() says so until RestoreForTest.
  bool LoseForTest();
  void RestoreForTest() { lostForTest_ = false; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool ownsWindow_ = false;
  bool startedVideo_ = false;
  bool lostForTest_ = false;
};

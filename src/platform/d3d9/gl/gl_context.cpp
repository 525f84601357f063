#include "platform/d3d9/gl/gl_context.h"

#include <SDL2/SDL.h>

#include "platform/d3d9/gl/gl_api.h"
#include "platform/d3d9/gl/gl_debug.h"
#include "platform/d3d9/gl/gl_dialect.h"
#include "platform/win32/sdl_window.h"

namespace {
QvGlContext* g_current = nullptr;

SDL_Window* WindowOf(HWND hwnd) { return hwnd != nullptr ? QvSdlWindowOf(hwnd) : nullptr; }
}  // namespace

QvGlContext::~QvGlContext() {
  if (context_ != nullptr) {
    if (g_current == this) {
      SDL_GL_MakeCurrent(window_, nullptr);
      g_current = nullptr;
    }
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  if (ownsWindow_ && window_ != nullptr) SDL_DestroyWindow(window_);
  if (startedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool QvGlContext::Create(HWND hwnd, int width, int height, bool fullScreen, int /*refreshRate: the desktop's*/,
                         std::string* error) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      *error = std::string("SDL video: ") + SDL_GetError();
      return false;
    }
    startedVideo_ = true;
  }
  const bool es = QvGlEsWanted();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The back buffer and its depth buffer are our own framebuffer; the window needs neither.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, QvGlDebugRequested() ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);

  window_ = WindowOf(hwnd);
  if (window_ == nullptr) {
    window_ = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
      *error = std::string("SDL window: ") + SDL_GetError();
      return false;
    }
    ownsWindow_ = true;
  } else if (fullScreen) {
    // Full screen covers the display in the desktop's own mode: no mode switch, which is
    // slow, moves other windows and is often refused. The back buffer keeps its size and
    // Present scales it to the screen.
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  const char* const kind = es ? "OpenGL ES 3.0 context: " : "OpenGL 3.3 context: ";
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    *error = kind + std::string(SDL_GetError());
    return false;
  }
  g_current = nullptr;
  MakeCurrent();
  QvSetGlEs(es);
  std::string missing;
  if (!QvLoadGlFunctions(&missing)) {
    *error = kind + std::string("the driver has no ") + missing;
    return false;
  }
  QvGlDebugStart();
  return true;
}

void QvGlContext::MakeCurrent() {
  if (g_current == this) return;
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  g_current = this;
}

void QvGlContext::SetSwapInterval(int interval) {
  MakeCurrent();
  SDL_GL_SetSwapInterval(interval);
}

void QvGlContext::Swap() { SDL_GL_SwapWindow(window_); }

void QvGlContext::DrawableSize(int* width, int* height) const { SDL_GL_GetDrawableSize(window_, width, height); }

bool QvGlContext::LoseForTest() {
  if (context_ == nullptr) return false;
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  g_current = nullptr;
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) return false;
  MakeCurrent();
  lostForTest_ = true;
  return true;
}

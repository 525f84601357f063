#include "platform/d3d9/gl/gl_context.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/d3d9/gl/context_guard.h"
#include "platform/d3d9/gl/gl_api.h"
#include "platform/d3d9/gl/gl_debug.h"
#include "platform/d3d9/gl/gl_dialect.h"
#include "platform/win32/sdl_window.h"

namespace {
QvGlContext* g_current = nullptr;

SDL_Window* WindowOf(HWND hwnd) { return hwnd != nullptr ? QvSdlWindowOf(hwnd) : nullptr; }

// The version text of the context current now (as "3.0 Mesa 22.3.6"), through SDL, so that it
// works before our own entry points are loaded.
std::string CurrentVersionText() {
  using GetString = const unsigned char*(APIENTRY*)(unsigned int);
  auto* getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = getString != nullptr ? getString(0x1F02 /* GL_VERSION */) : nullptr;
  if (text == nullptr) return {};
  std::string version(reinterpret_cast<const char*>(text));
  if (version.rfind("OpenGL ES ", 0) == 0) version.erase(0, 10);
  return version;
}

// True when a version text ("3.0 Mesa ...") is at least major.minor.
bool AtLeast(const std::string& version, int major, int minor) {
  int haveMajor = 0, haveMinor = 0;
  if (std::sscanf(version.c_str(), "%d.%d", &haveMajor, &haveMinor) != 2) return true;  // cannot tell: let it try
  return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

// What the driver makes when asked for no particular version (its compatibility or plain ES
// context), for the message when the version we need was refused. Empty when it makes none.
std::string OfferedVersion(SDL_Window* window, bool es) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, es ? 2 : 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
  SDL_GLContext probe = SDL_GL_CreateContext(window);
  if (probe == nullptr) return {};
  const std::string version = CurrentVersionText();
  SDL_GL_MakeCurrent(window, nullptr);
  SDL_GL_DeleteContext(probe);
  return version;
}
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
  const std::string wanted = es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
  const std::string kind = wanted + " context: ";
  {
    const QvContextGuard guard("making an " + wanted + " context");
    context_ = SDL_GL_CreateContext(window_);
  }
  if (context_ == nullptr) {
    const std::string refusal = SDL_GetError();
    const QvContextGuard guard("asking what OpenGL it offers");
    const std::string offered = OfferedVersion(window_, es);
    *error = "The driver refused an " + wanted + " context (" + refusal + ")" +
             (offered.empty() ? std::string("; it made no context of any version either.")
                              : "; it offers " + std::string(es ? "OpenGL ES " : "OpenGL ") + offered + ".");
    return false;
  }
  g_current = nullptr;
  MakeCurrent();
  // Some drivers hand out a lower version than asked for instead of refusing.
  if (const std::string version = CurrentVersionText(); !AtLeast(version, 3, es ? 0 : 3)) {
    *error = "The driver gave " + std::string(es ? "OpenGL ES " : "OpenGL ") + version + " when asked for " +
             wanted + ".";
    return false;
  }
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

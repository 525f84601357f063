/*
 * Reports OpenGL errors on stderr and passes them on through QvNoteDeviceError when debugging is
 * requested. QvGlDebugStart picks one of two routes for the current context: the driver's own
 * callback, or polling, which it records in g_pollErrors. While polling is on, QvGlCheck empties
 * glGetError after a device call and names that call as the cause. QvGlOutOfMemory empties the
 * same queue in either mode, so an error left over from an earlier call is read there as well.
 */
#include "platform/d3d9/gl/gl_debug.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/d3d9/device_report.h"
#include "platform/d3d9/gl_switches.h"

namespace {

bool g_pollErrors = false;

void APIENTRY OnMessage(GLenum source, GLenum type, GLuint id, GLenum, GLsizei, const GLchar* message,
                        const void*) {
  // Compile and link failures come back through the program's own log and fail validation;
  // they are not misuse of the API.
  if (type != GL_DEBUG_TYPE_ERROR || source == GL_DEBUG_SOURCE_SHADER_COMPILER) return;
  // The driver's text names the call that raised it (e.g. "GL_INVALID_ENUM in glTexParameteri").
  std::fprintf(stderr, "GL error: %s (id %u)\n", message, id);
  QvNoteDeviceError();
}

bool HasExtension(const char* name) {
  // A core profile has no single extension string, so the names are read one by one by index.
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (e != nullptr && std::strcmp(e, name) == 0) return true;
  }
  return false;
}

const char* ErrorName(GLenum e) {
  switch (e) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "unknown error";
  }
}

}  // namespace

bool QvGlDebugRequested() { return QvGetGlSwitches().Debug; }

void QvGlDebugStart() {
  if (!QvGlDebugRequested()) return;
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  using Callback = void(APIENTRY*)(GLDEBUGPROC, const void*);
  using Control = void(APIENTRY*)(GLenum, GLenum, GLenum, GLsizei, const GLuint*, GLboolean);
  auto callback = reinterpret_cast<Callback>(SDL_GL_GetProcAddress("glDebugMessageCallback"));
  auto control = reinterpret_cast<Control>(SDL_GL_GetProcAddress("glDebugMessageControl"));
  // An address alone does not prove support, since some systems return one for functions the
  // driver lacks; the extension must be listed too.
  const bool khr = HasExtension("GL_KHR_debug") && callback != nullptr && control != nullptr;
  if (khr) {
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);  // the message arrives inside the call that caused it
    control(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    callback(&OnMessage, nullptr);
  }
  g_pollErrors = !khr;
  // Errors raised before this point are dropped, or the first check would blame them on an
  // unrelated call.
  while (glGetError() != GL_NO_ERROR) {
  }
  std::fprintf(stderr, "GL debug: on (%s)%s\n", renderer ? renderer : "unknown renderer",
               khr ? "" : ", no KHR_debug: errors read after each device call");
}

void QvGlCheck(const char* call) {
  if (!g_pollErrors) return;
  // Several error flags can be pending at once and each glGetError clears one, hence the loop.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    std::fprintf(stderr, "GL error: %s in %s\n", ErrorName(e), call);
    QvNoteDeviceError();
  }
}

bool QvGlOutOfMemory(const char* call) {
  bool outOfMemory = false;
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    // Running out of memory is left to the caller to report, so it is not counted here.
    if (e == GL_OUT_OF_MEMORY) {
      outOfMemory = true;
    } else if (g_pollErrors) {
      std::fprintf(stderr, "GL error: %s in %s\n", ErrorName(e), call);
      QvNoteDeviceError();
    }
  }
  return outOfMemory;
}

bool QvFramebufferComplete(const char* what) {
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE) return true;
  std::fprintf(stderr, "render device: the framebuffer of %s is incomplete (status 0x%04X)\n", what, status);
  return false;
}

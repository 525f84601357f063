#include <SDL2/SDL.h>

#include "platform/d3d9/gl/gl_api.h"
#include "platform/d3d9/gl/gl_dialect.h"

namespace {

// Until a context has been made, every entry point does nothing and returns zero, as calls
// without a current context do on Linux (a device whose window could not be made still
// releases its objects).
template <typename F>
struct NoContext;
template <typename R, typename... A>
struct NoContext<R(APIENTRY*)(A...)> {
  static R APIENTRY Call(A...) { return R(); }
};

}  // namespace

#define QV_GL_ENTRY(name, type) type qv_##name = &NoContext<type>::Call;
#include "platform/d3d9/gl/gl_functions.inc"
#undef QV_GL_ENTRY

bool QvLoadGlFunctions(std::string* missing) {
  // SDL asks wglGetProcAddress first and opengl32.dll itself for the OpenGL 1.1 functions.
#define QV_GL_ENTRY(name, type)                                           \
  qv_##name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));        \
  if (qv_##name == nullptr) {                                             \
    *missing = #name;                                                     \
    return false;                                                         \
  }
#include "platform/d3d9/gl/gl_functions.inc"
#undef QV_GL_ENTRY
  return true;
}

// Windows drivers offer desktop OpenGL; the ES path is for browsers (and tests on Linux).
bool QvGlEsWanted() { return false; }
void QvGlEsClearDepth(float) {}
void QvGlEsDepthRange(float, float) {}

#include <SDL2/SDL.h>

#include "platform/d3d9/gl/gl_api.h"

#define QV_GL_ENTRY(name, type) type qv_##name = nullptr;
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

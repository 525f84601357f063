// The OpenGL entry points of the backend. Only files in this folder include it.
#pragma once

#if defined(_WIN32)
// Windows' opengl32.dll exports only OpenGL 1.1: there every entry point is a pointer named
// as the function, filled by QvLoadGlFunctions once a context is current. The calls read the
// same on both. APIENTRY is set first so that glcorearb.h does not pull in <windows.h>,
// whose names clash with the device interface's.
#define APIENTRY
#define APIENTRYP APIENTRY*
#define GLAPI extern
#include <GL/glcorearb.h>

#define QV_GL_ENTRY(name, type) extern type qv_##name;
#include "platform/d3d9/gl/gl_functions.inc"
#undef QV_GL_ENTRY
#include "platform/d3d9/gl/gl_names_windows.h"
#elif defined(__EMSCRIPTEN__)
#include "platform/d3d9/gl/gl_api_web.h"
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

#include <string>

// Looks every entry point up on the current context (nothing to do where the library exports
// them all). False, naming the first missing one in `missing`, when one is not there.
bool QvLoadGlFunctions(std::string* missing);

#include "platform/d3d9/gl/gl_api.h"
#include "platform/d3d9/gl/gl_dialect.h"

// emscripten's runtime has every WebGL 2 function; the calls link to it directly.
bool QvLoadGlFunctions(std::string* /*missing*/) { return true; }

// A browser offers WebGL 2, that is OpenGL ES 3.0.
bool QvGlEsWanted() { return true; }

void QvGlEsClearDepth(float depth) { glClearDepthf(depth); }
void QvGlEsDepthRange(float nearValue, float farValue) { glDepthRangef(nearValue, farValue); }

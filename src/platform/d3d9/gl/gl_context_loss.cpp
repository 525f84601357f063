// A desktop OpenGL context is not taken away from the program.
#include "platform/d3d9/gl/gl_context.h"

bool QvGlContext::Lost() const { return lostForTest_; }

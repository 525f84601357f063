#include "platform/d3d9/gl/gl_api.h"

// Linux's libGL exports every entry point; the calls link to it directly.
bool QvLoadGlFunctions(std::string* /*missing*/) { return true; }

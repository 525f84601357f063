#include <cstdlib>
#include <string_view>

#include "platform/d3d9/gl/gl_api.h"
#include "platform/d3d9/gl/gl_dialect.h"

// Linux's libGL exports every entry point; the calls link to it directly.
bool QvLoadGlFunctions(std::string* /*missing*/) { return true; }

bool QvGlEsWanted() {
  const char* es = std::getenv("QV_GL_ES");
  return es != nullptr && std::string_view(es) == "1";
}

void QvGlEsClearDepth(float depth) { glClearDepthf(depth); }
void QvGlEsDepthRange(float nearValue, float farValue) { glDepthRangef(nearValue, farValue); }

#include "platform/d3d9/gl/gl_api.h"
#include "platform/d3d9/gl/gl_dialect.h"
#include "platform/d3d9/gl_switches.h"

// Linux's libGL exports every entry point; the calls link to it directly.
bool QvLoadGlFunctions(std::string* /*missing*/) { return true; }

bool QvGlEsWanted() { return QvGetGlSwitches().Es; }

void QvGlEsClearDepth(float depth) { glClearDepthf(depth); }
void QvGlEsDepthRange(float nearValue, float farValue) { glDepthRangef(nearValue, farValue); }

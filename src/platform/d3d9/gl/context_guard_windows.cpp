#include "platform/d3d9/gl/context_guard.h"

// Windows drivers report a refused context through wglCreateContextAttribsARB's result,
// which SDL hands on: there is nothing to catch around the call.
QvContextGuard::QvContextGuard(const std::string&) {}
QvContextGuard::~QvContextGuard() = default;

#include "platform/d3d9/gl/context_guard.h"

// The browser refuses a WebGL 2 context with a null result: nothing to catch.
QvContextGuard::QvContextGuard(const std::string&) {}
QvContextGuard::~QvContextGuard() = default;

// Around the driver's context creation: when the driver ends the process there (a crash for
// want of memory, an X error from its own GLX requests), the viewer still reads the
// program's line saying what it was doing, and an X error ends the process with our status
// and message instead of Xlib's.
#pragma once

#include <string>

class QvContextGuard {
 public:
  // doing: "making an OpenGL 3.3 core context".
  explicit QvContextGuard(const std::string& doing);
  ~QvContextGuard();
  QvContextGuard(const QvContextGuard&) = delete;
  QvContextGuard& operator=(const QvContextGuard&) = delete;
};

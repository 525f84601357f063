/*
 * Picks between the desktop and ES form of a call by one process-wide flag. The flag is read anew
 * on each call, so it has to match the current context before sources are built or buffers
 * written.
 */
#include "platform/d3d9/gl/gl_dialect.h"

#include <cstring>

#include "platform/d3d9/gl/gl_api.h"

namespace {
bool g_es = false;
}

bool QvGlEs() { return g_es; }
void QvSetGlEs(bool es) { g_es = es; }

const char* QvGlslHeader() {
  return g_es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

void QvGlClearDepth(float depth) {
  if (g_es) QvGlEsClearDepth(depth);
  else glClearDepth(depth);
}

void QvGlDepthRange(float nearValue, float farValue) {
  if (g_es) QvGlEsDepthRange(nearValue, farValue);
  else glDepthRange(nearValue, farValue);
}

void QvGlWriteBuffer(GLenum target, GLintptr offset, GLsizeiptr size, const void* data, GLbitfield access) {
  if (g_es) {
    // The access bits play no part on this path.
    glBufferSubData(target, offset, size, data);
    return;
  }
  void* mapped = glMapBufferRange(target, offset, size, access);
  if (mapped != nullptr) std::memcpy(mapped, data, static_cast<size_t>(size));
  glUnmapBuffer(target);
}

#include <SDL2/SDL.h>

#include "platform/d3d9/device_report.h"
#include "platform/d3d9/gl/gl_api.h"

namespace {

// Names are small numbers the driver hands out from 1 and reuses once freed; a run of the
// demo never has more than a few thousand of one kind alive.
constexpr GLuint HighestNameChecked = 1u << 16;

uint32_t CountAlive(GLboolean (*isObject)(GLuint)) {
  uint32_t alive = 0;
  for (GLuint name = 1; name <= HighestNameChecked; ++name) alive += isObject(name) == GL_TRUE ? 1 : 0;
  return alive;
}

}  // namespace

QvGlObjectCounts QvLiveGlObjects() {
  QvGlObjectCounts counts;
  if (SDL_GL_GetCurrentContext() == nullptr) return counts;
  counts.textures = CountAlive([](GLuint n) { return glIsTexture(n); });
  counts.buffers = CountAlive([](GLuint n) { return glIsBuffer(n); });
  counts.framebuffers = CountAlive([](GLuint n) { return glIsFramebuffer(n); });
  counts.renderbuffers = CountAlive([](GLuint n) { return glIsRenderbuffer(n); });
  counts.vertexArrays = CountAlive([](GLuint n) { return glIsVertexArray(n); });
  counts.samplers = CountAlive([](GLuint n) { return glIsSampler(n); });
  counts.programs = CountAlive([](GLuint n) { return glIsProgram(n); });
  counts.shaders = CountAlive([](GLuint n) { return glIsShader(n); });
  return counts;
}

#include "platform/d3d9/gl/gl_readback.h"

#include <cstring>
#include <utility>

#include "platform/d3d9/gl/gl_dialect.h"

QvGlReadback::~QvGlReadback() {
  if (fence_ != nullptr) glDeleteSync(fence_);
  if (buffer_ != 0) glDeleteBuffers(1, &buffer_);
}

void QvGlReadback::Start(GLuint fbo, unsigned width, unsigned height, bool opaque) {
  if (fence_ != nullptr) glDeleteSync(fence_);  // a read that nobody collected is replaced
  width_ = width;
  height_ = height;
  opaque_ = opaque;
  const size_t size = static_cast<size_t>(width) * height * 4;
  if (buffer_ == 0) glGenBuffers(1, &buffer_);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer_);
  if (size != size_) {
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(size), nullptr, GL_STREAM_READ);
    size_ = size;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // ES reads R, G, B, A only: Finish swaps them.
  glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), QvGlEs() ? GL_RGBA : GL_BGRA,
               GL_UNSIGNED_BYTE, nullptr);
  // Every other read of the device writes to client memory: no pack buffer may stay bound.
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // Sends the read on its way now rather than with the next frame's first draw.
  glFlush();
}

bool QvGlReadback::Finish(uint8_t* bits, int pitch) {
  if (fence_ == nullptr) return false;
  GLenum waited = GL_TIMEOUT_EXPIRED;
  while (waited == GL_TIMEOUT_EXPIRED) waited = glClientWaitSync(fence_, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000);
  glDeleteSync(fence_);
  fence_ = nullptr;
  if (waited == GL_WAIT_FAILED) return false;
  glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer_);
  const auto* mapped = static_cast<const uint8_t*>(
      glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(size_), GL_MAP_READ_BIT));
  if (mapped == nullptr) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return false;
  }
  // Rows in the order glReadPixels gives them, as the synchronous read stores them.
  const size_t row = static_cast<size_t>(width_) * 4;
  for (unsigned y = 0; y < height_; ++y) {
    uint8_t* to = bits + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    std::memcpy(to, mapped + row * y, row);
    if (QvGlEs())
      for (unsigned x = 0; x < width_; ++x) std::swap(to[4 * x], to[4 * x + 2]);
    if (opaque_)
      for (unsigned x = 0; x < width_; ++x) to[4 * x + 3] = 0xFF;
  }
  glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  return true;
}

// A render target read into a pixel buffer object and collected later: glReadPixels into a
// bound pack buffer returns without waiting for the drawing, and a fence says when the
// pixels have arrived. Every call needs the device's context current.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3d9/gl/gl_api.h"

class QvGlReadback {
 public:
  QvGlReadback() = default;
  ~QvGlReadback();
  QvGlReadback(const QvGlReadback&) = delete;
  QvGlReadback& operator=(const QvGlReadback&) = delete;

  // Starts reading width x height pixels of framebuffer `fbo` as B,G,R,A bytes. The pack
  // buffer binding is 0 again afterwards; the read framebuffer binding is left to the caller.
  void Start(GLuint fbo, unsigned width, unsigned height, bool opaque);
  bool Pending() const { return fence_ != nullptr; }
  // Waits for the pixels and copies them, top row first, into rows `pitch` bytes apart; an
  // opaque source reads with alpha 0xFF, as the synchronous read gives it. False when the
  // driver lost the read (the bits are then left as they were).
  bool Finish(uint8_t* bits, int pitch);

 private:
  GLuint buffer_ = 0;
  size_t size_ = 0;  // of buffer_'s storage
  GLsync fence_ = nullptr;
  unsigned width_ = 0;
  unsigned height_ = 0;
  bool opaque_ = false;
};

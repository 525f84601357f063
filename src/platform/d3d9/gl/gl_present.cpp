// Present: the back buffer (our own framebuffer, kept as it is) is copied to the window.
// It keeps its size whatever the window's: the copy is scaled with the picture's
// proportions kept, black bars fill the rest, and the window's drawable size (pixels, not
// points, on a high-density screen) is the target.
#include "platform/d3d9/drawing_switch.h"
#include "platform/d3d9/gl/gl_debug.h"
#include "platform/d3d9/gl/gl_device_impl.h"
#include "platform/d3d9/present_fit.h"

HRESULT QvGlDevice::Present(const RECT*, const RECT*, HWND, const void*) {
  QvNoteFrameDeviceCounts(counts_);
  counts_ = {};
  if (contextLost_ || context_.Lost()) {
    contextLost_ = true;
    return D3DERR_DEVICELOST;
  }
  context_.MakeCurrent();
  ShowInWindow(QvDrawingSkipped() ? 0 : backFbo_);
  gl_.fbo = ~0u;
  BindRenderTarget();
  QvGlCheck("Present");
  return D3D_OK;
}

void QvGlDevice::ShowInWindow(GLuint from) {
  int dw = 0, dh = 0;
  context_.DrawableSize(&dw, &dh);
  const int w = static_cast<int>(params_.BackBufferWidth), h = static_cast<int>(params_.BackBufferHeight);
  const QvPresentRect fit = QvFitPresentRect(w, h, dw, dh);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  if (fit.width != dw || fit.height != dh) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  ForgetRasterMasks();
  rasterDirty_ = true;  // scissor and masks go back to the render states
  if (fit.width > 0 && fit.height > 0 && from != 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    // The back buffer holds its top row first; the window wants it last (OpenGL counts rows
    // from the bottom).
    const int top = dh - fit.y, bottom = dh - fit.y - fit.height;
    const bool oneToOne = fit.width == w && fit.height == h;
    glBlitFramebuffer(0, 0, w, h, fit.x, top, fit.x + fit.width, bottom, GL_COLOR_BUFFER_BIT,
                      oneToOne ? GL_NEAREST : GL_LINEAR);
  }
  context_.Swap();
}

// The driver makes its code for the copy above the first time it is done, so the first
// frame would pay for it. Done here once with each filter, from a small framebuffer of the
// back buffer's kind into the window's (hidden) back buffer, which the next Present covers
// again in whole: cleared where the picture does not reach.
void QvGlDevice::WarmUpPresent() {
  context_.MakeCurrent();
  // Sides that are powers of two where the back buffer's are: the driver's code differs.
  const auto side = [](UINT n) { return (n & (n - 1)) == 0 ? 8 : 6; };
  const GLint w = side(params_.BackBufferWidth), h = side(params_.BackBufferHeight);
  GLuint fbo = 0, color = 0;
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  ForgetRasterMasks();
  glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBlitFramebuffer(0, 0, w, h, 0, 2 * h, 2 * w, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  // Then one whole black frame shown as Present shows a frame, because the window's first
  // swap and the copy at the window's real size have first-time costs of their own. Black is
  // what the window shows before the demo anyway; the back buffer is not touched.
  const GLsizei bw = static_cast<GLsizei>(params_.BackBufferWidth), bh = static_cast<GLsizei>(params_.BackBufferHeight);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, bw, bh);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ShowInWindow(fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(1, &color);
  glDeleteFramebuffers(1, &fbo);
  ForgetOpenGlState();
  QvGlCheck("the present warm-up");
}

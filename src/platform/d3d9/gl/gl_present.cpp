// Present: the back buffer (our own framebuffer, kept as it is) is copied to the window.
// It keeps its size whatever the window's: the copy is scaled with the picture's
// proportions kept, black bars fill the rest, and the window's drawable size (pixels, not
// points, on a high-density screen) is the target.
#include "platform/d3d9/drawing_switch.h"
#include "platform/d3d9/gl/gl_debug.h"
#include "platform/d3d9/gl/gl_device_impl.h"
#include "platform/d3d9/present_fit.h"

HRESULT GlDevice::Present(const RECT*, const RECT*, HWND, const void*) {
  context_.MakeCurrent();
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
  if (fit.width > 0 && fit.height > 0 && !QvDrawingSkipped()) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backFbo_);
    // The back buffer holds its top row first; the window wants it last (OpenGL counts rows
    // from the bottom).
    const int top = dh - fit.y, bottom = dh - fit.y - fit.height;
    const bool oneToOne = fit.width == w && fit.height == h;
    glBlitFramebuffer(0, 0, w, h, fit.x, top, fit.x + fit.width, bottom, GL_COLOR_BUFFER_BIT,
                      oneToOne ? GL_NEAREST : GL_LINEAR);
  }
  context_.Swap();
  gl_.fbo = ~0u;
  BindRenderTarget();
  QvGlCheck("Present");
  return D3D_OK;
}

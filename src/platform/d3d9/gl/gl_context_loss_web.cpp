// A page's WebGL context can be taken away at any time (the browser restarts its GPU process,
// a driver resets, a phone reclaims memory) and given back later; the page asks for it back
// by cancelling the loss event.
#include <emscripten/html5_webgl.h>

#include "platform/d3d9/gl/gl_context.h"

bool QvGlContext::Lost() const {
  if (lostForTest_) return true;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE current = emscripten_webgl_get_current_context();
  return current != 0 && emscripten_is_webgl_context_lost(current);
}

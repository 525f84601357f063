/*
 * Chooses SDL's drivers through environment variables; setenv's last argument decides whether an
 * existing value is replaced.
 */
#include <cstdlib>

#include "capture/render_environment.h"

void SetCaptureRenderEnvironment() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

#include <cstdlib>

#include "capture/render_environment.h"

// SDL's offscreen driver needs EGL, which Windows does not have: the windows driver's hidden
// window renders the frames instead.
void SetCaptureRenderEnvironment() { _putenv_s("SDL_AUDIODRIVER", "dummy"); }

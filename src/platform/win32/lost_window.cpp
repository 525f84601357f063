// A window destroyed by someone else (a window manager's kill, xdotool windowclose): the X
// server then refuses every request on it, and Xlib's default answer to such an error ends
// the process with status 1 and a protocol dump. Once an error says the window is gone, it
// and the errors after it (the device's context still naming it) are taken as the window
// being closed instead.
#include "platform/win32/sdl_window_system.h"

#if defined(__linux__) && __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler previousHandler = nullptr;
bool windowLost = false;
bool windowLostSeen = false;

int OnXError(Display* display, XErrorEvent* error) {
  if (windowLostSeen || error->error_code == BadWindow || error->error_code == BadDrawable) {
    windowLost = windowLostSeen = true;
    return 0;
  }
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

void QvWatchForLostWindows() {
  static bool installed = false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (installed || driver == nullptr || std::string(driver) != "x11") return;
  // SDL loads the X library itself; only that copy's handler counts.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (x11 == nullptr) return;
  using SetHandler = ErrorHandler (*)(ErrorHandler);
  const auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler"));
  if (set != nullptr) {
    previousHandler = set(OnXError);
    installed = true;
  }
  dlclose(x11);
}

bool QvTakeLostWindow() {
  const bool lost = windowLost;
  windowLost = false;
  return lost;
}

#else

void QvWatchForLostWindows() {}
bool QvTakeLostWindow() { return false; }

#endif

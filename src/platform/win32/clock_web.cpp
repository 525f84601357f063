// timeGetTime and Sleep in a browser, with the same hooks as on the desktop (clock.cpp). The
// page may drive the clock itself: a function Module.qvClockMs, when it has one, gives the
// time in milliseconds (a page under test steps it by a fixed amount each frame, as the
// capture program's clock does).
#include <emscripten.h>

#include "platform/win32/clock_hooks.h"

DWORD timeGetTime() {
  if (const auto& clock = QvClockOverride()) return clock();
  const double page = EM_ASM_DOUBLE({ return Module["qvClockMs"] ? Module["qvClockMs"]() : -1; });
  if (page >= 0) return static_cast<DWORD>(page);
  return static_cast<DWORD>(static_cast<unsigned long long>(emscripten_get_now()));
}

// A page cannot sleep without freezing; the few short waits of the program (a lost device
// retried) simply return.
void Sleep(DWORD milliseconds) {
  if (const auto& hook = QvSleepHook()) hook(milliseconds);
}

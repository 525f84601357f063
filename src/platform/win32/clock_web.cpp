// timeGetTime and Sleep in a browser, with the same hooks as on the desktop (clock.cpp). The
// page may drive the clock itself: a function Module.qvClockMs, when it has one, gives the
// time in milliseconds (a page under test steps it by a fixed amount each frame, as the
// capture program's clock does). Otherwise the page's time, less what a function
// Module.qvHeldMs gives: the time the page held the demo (while its graphics were being
// restored), which must not reach the demo's time.
#include <emscripten.h>

#include "platform/win32/clock_hooks.h"

DWORD timeGetTime() {
  if (const auto& clock = QvClockOverride()) return clock();
  const double page = EM_ASM_DOUBLE({ return Module["qvClockMs"] ? Module["qvClockMs"]() : -1; });
  if (page >= 0) return static_cast<DWORD>(page);
  const double held = EM_ASM_DOUBLE({ return Module["qvHeldMs"] ? Module["qvHeldMs"]() : 0; });
  return static_cast<DWORD>(static_cast<unsigned long long>(emscripten_get_now() - held));
}

// A page cannot sleep without freezing; the few short waits of the program (a lost device
// retried) simply return.
void Sleep(DWORD milliseconds) {
  if (const auto& hook = QvSleepHook()) hook(milliseconds);
}

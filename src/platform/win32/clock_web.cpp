// timeGetTime and Sleep in a browser, with the same hooks as on the desktop (clock.cpp). The
// page may drive the clock itself: a function Module.qvClockMs, when it has one, gives the
// time in milliseconds (a page under test steps it by a fixed amount each frame, as the
// capture program's clock does).
#include <emscripten.h>

#include "platform/win32/test_hooks.h"

namespace {
std::function<DWORD()> clockOverride;
std::function<void(DWORD)> sleepHook;
}  // namespace

void QvSetClockOverride(std::function<DWORD()> clock) { clockOverride = std::move(clock); }
void QvSetSleepHook(std::function<void(DWORD)> hook) { sleepHook = std::move(hook); }

DWORD timeGetTime() {
  if (clockOverride) return clockOverride();
  const double page = EM_ASM_DOUBLE({ return Module["qvClockMs"] ? Module["qvClockMs"]() : -1; });
  if (page >= 0) return static_cast<DWORD>(page);
  return static_cast<DWORD>(static_cast<unsigned long long>(emscripten_get_now()));
}

// A page cannot sleep without freezing; the few short waits of the program (a lost device
// retried) simply return.
void Sleep(DWORD milliseconds) {
  if (sleepHook) sleepHook(milliseconds);
}

// timeGetTime and Sleep, with the hooks that let tests and the capture program drive time.
#include <chrono>
#include <thread>

#include "platform/win32/clock_hooks.h"

DWORD timeGetTime() {
  if (const auto& clock = QvClockOverride()) return clock();
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void Sleep(DWORD milliseconds) {
  if (const auto& hook = QvSleepHook()) {
    hook(milliseconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

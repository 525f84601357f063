// timeGetTime and Sleep, with the hooks that let tests and the capture program drive time.
#include <chrono>
#include <thread>

#include "platform/win32/test_hooks.h"

namespace {
std::function<DWORD()> clockOverride;
std::function<void(DWORD)> sleepHook;
}  // namespace

void QvSetClockOverride(std::function<DWORD()> clock) { clockOverride = std::move(clock); }
void QvSetSleepHook(std::function<void(DWORD)> hook) { sleepHook = std::move(hook); }

DWORD timeGetTime() {
  if (clockOverride) return clockOverride();
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void Sleep(DWORD milliseconds) {
  if (sleepHook) {
    sleepHook(milliseconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

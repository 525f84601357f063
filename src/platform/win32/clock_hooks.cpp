/*
 * Holds the replaceable functions behind timeGetTime and Sleep. While one is empty, the platform's
 * own behaviour applies.
 */
#include "platform/win32/clock_hooks.h"

#include "platform/win32/test_hooks.h"

namespace {
std::function<DWORD()> clockOverride;
std::function<void(DWORD)> sleepHook;
}  // namespace

void QvSetClockOverride(std::function<DWORD()> clock) { clockOverride = std::move(clock); }
void QvSetSleepHook(std::function<void(DWORD)> hook) { sleepHook = std::move(hook); }

// Returns a reference, so callers test and call the stored function without copying it.
const std::function<DWORD()>& QvClockOverride() { return clockOverride; }
const std::function<void(DWORD)>& QvSleepHook() { return sleepHook; }

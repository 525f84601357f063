// The hooks of timeGetTime and Sleep (test_hooks.h sets them), kept once for the desktop's
// clock and the browser's.
#pragma once

#include <functional>

#include "platform/win32/win32.h"

const std::function<DWORD()>& QvClockOverride();
const std::function<void(DWORD)>& QvSleepHook();

// Hooks for tests and for the frame-exact capture program: headless windows, recorded
// message boxes, a virtual clock and a Sleep that does not sleep.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/win32.h"

// Headless windows are logical windows with a message queue and no SDL window; while on,
// CreateWindowExA makes only those and message boxes are only printed.
void QvSetHeadlessWindows(bool headless);
bool QvHeadlessWindows();

// The desktop that headless runs report (GetSystemMetrics, GetDeviceCaps BITSPIXEL).
struct QvDesktop {
  INT width = 1024;
  INT height = 768;
  INT bitsPerPixel = 32;
};
void QvSetHeadlessDesktop(const QvDesktop& desktop);

// Forgets every window, class, queued message, key state and cursor state (between tests).
void QvResetWindowSystem();

// Message boxes: the hook receives every box instead of showing it and returns the
// button id. An empty hook shows boxes again. The text is printed to stderr either way.
struct QvMessageBoxRecord {
  HWND owner = nullptr;
  std::string text;     // as given
  std::string caption;
  UINT type = 0;
};
void QvSetMessageBoxHook(std::function<INT(const QvMessageBoxRecord&)> hook);
// The text as it is shown: "\r\n" and lone "\r" become "\n".
std::string QvMessageBoxDisplayText(const std::string& text);

// Clock: while set, timeGetTime returns what the function returns.
void QvSetClockOverride(std::function<DWORD()> clock);
// Sleep: while set, Sleep(ms) calls the hook instead of sleeping.
void QvSetSleepHook(std::function<void(DWORD)> hook);

// A virtual clock for a scope: timeGetTime reads Now, Sleep advances it and is recorded.
class QvVirtualClock {
 public:
  explicit QvVirtualClock(DWORD start = 0) : Now(start) {
    QvSetClockOverride([this] { return Now; });
    QvSetSleepHook([this](DWORD ms) {
      Sleeps.push_back(ms);
      Now += ms;
    });
  }
  ~QvVirtualClock() {
    QvSetClockOverride(nullptr);
    QvSetSleepHook(nullptr);
  }
  QvVirtualClock(const QvVirtualClock&) = delete;
  QvVirtualClock& operator=(const QvVirtualClock&) = delete;

  void Advance(DWORD ms) { Now += ms; }

  DWORD Now;
  std::vector<DWORD> Sleeps;
};

// Cursor state as the user would see it.
bool QvCursorShown();        // display counter >= 0 and a cursor is set
HCURSOR QvCurrentCursor();

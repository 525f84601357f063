// A headless window whose procedure records what it receives.
#pragma once

#include <vector>

#include "headless.h"
#include "platform/win32/win32.h"

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class WindowTest : public HeadlessTest {
 protected:
  // Static because Proc is a plain callback and gets no fixture pointer. While it is null nothing
  // is recorded, but messages still reach the default handling.
  static inline std::vector<Received>* log = nullptr;

  // Records before the default handling, so a message stands in the log ahead of those it causes.
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (log) log->push_back({message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
  }

  void SetUp() override {
    HeadlessTest::SetUp();
    // Set before CreateWindowExA, which sends WM_CREATE while it runs.
    log = &received;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &Proc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "test";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    window = CreateWindowExA(0, "test", "t", WS_VISIBLE | WS_CAPTION, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
  }

  void TearDown() override {
    // Cleared first, so messages during or after the base teardown never reach a vector that dies
    // with the fixture.
    log = nullptr;
    HeadlessTest::TearDown();
  }

  // Takes every queued message (not WM_PAINT) without dispatching it.
  std::vector<MSG> Drain() {
    // The loop stops at WM_PAINT because a paint stays pending after PM_REMOVE and would come back
    // endlessly.
    std::vector<MSG> messages;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_PAINT) messages.push_back(msg);
    return messages;
  }

  std::vector<Received> received;
  HWND window = nullptr;
};

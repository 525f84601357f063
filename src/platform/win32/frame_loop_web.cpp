#include <emscripten.h>

#include <exception>
#include <string>

#include "platform/win32/frame_loop.h"
#include "platform/win32/win32.h"

namespace {

std::function<QvLoopStep()> g_step;

// Messages are not waited for, so one frame's worth arrives between two animation frames;
// the bound keeps a flood of them from holding the page.
constexpr int kStepsPerFrame = 1000;

void Stop() {
  emscripten_cancel_main_loop();
  g_step = nullptr;
  EM_ASM({ if (Module["qvLoopEnded"]) Module["qvLoopEnded"](); });
}

void AnimationFrame() {
  try {
    for (int i = 0; i < kStepsPerFrame && g_step; ++i) {
      const QvLoopStep step = g_step();
      if (step == QvLoopStep::Done) {
        Stop();
        return;
      }
      if (step != QvLoopStep::Next) return;
    }
  } catch (const std::exception& error) {
    // Natively the program's entry shows it; that code is no longer on the stack here.
    MessageBoxA(nullptr, error.what(), "Error", MB_OK | MB_ICONERROR);
    Stop();
  }
}

}  // namespace

void QvRunLoop(const std::function<QvLoopStep()>& step) {
  g_step = step;
  // 0 frames per second: the browser's animation frames (requestAnimationFrame). The call
  // does not return: emscripten unwinds the stack, and main's caller goes on with the page.
  emscripten_set_main_loop(AnimationFrame, 0, 1);
}

bool QvLoopMayWait() { return false; }

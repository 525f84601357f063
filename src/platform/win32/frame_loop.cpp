/*
 * Runs the steps back to back until one returns Done.
 */
#include "platform/win32/frame_loop.h"

void QvRunLoop(const std::function<QvLoopStep()>& step) {
  while (step() != QvLoopStep::Done) {
  }
}

bool QvLoopMayWait() { return true; }

// The program's main loop, run step by step. Natively the steps simply follow each other;
// a browser page must get control back between frames, so there each animation frame runs
// steps until one has drawn (or has nothing to do), then returns to the browser.
#pragma once

#include <functional>

enum class QvLoopStep {
  Next,  // handled a message: the next step follows at once
  Drew,  // drew a frame
  Idle,  // nothing to do until something happens (paused, where waiting is not allowed)
  Done,  // the loop ends
};

// Runs step until it returns Done. Natively it returns after the last step. In a browser it
// returns at once, without running the code after it (the program's call stack is left
// behind), and the page is told when the loop has ended.
void QvRunLoop(const std::function<QvLoopStep()>& step);

// Whether a step may wait for the next message: not in a browser, where waiting would
// freeze the page (a paused program idles to the next frame instead).
bool QvLoopMayWait();

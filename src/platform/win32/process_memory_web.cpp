#include <emscripten/heap.h>

#include "platform/win32/process_memory.h"

// A page has one heap, which only grows: its size is what the program holds.
QvProcessMemory QvReadProcessMemory() {
  QvProcessMemory memory;
  memory.residentKb = static_cast<long>(emscripten_get_heap_size() / 1024);
  memory.peakKb = memory.residentKb;
  return memory;
}

void QvResetPeakMemory() {}

void QvReturnFreeMemory() {}

void QvKeepHeapSmall() {}

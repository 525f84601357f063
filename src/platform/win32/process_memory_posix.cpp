#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/win32/process_memory.h"

QvProcessMemory QvReadProcessMemory() {
  QvProcessMemory memory;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) memory.peakKb = std::atol(line.c_str() + 6);
    if (line.rfind("VmRSS:", 0) == 0) memory.residentKb = std::atol(line.c_str() + 6);
  }
  const struct mallinfo2 heap = mallinfo2();
  memory.heapInUseKb = (heap.uordblks + heap.hblkhd) / 1024;
  memory.heapMappedKb = heap.hblkhd / 1024;
  return memory;
}

void QvResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

void QvReturnFreeMemory() { malloc_trim(0); }

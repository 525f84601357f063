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

void QvKeepHeapSmall() {
  // Blocks of 128 KiB and more (pictures, the driver's scratch) get pages of their own and
  // give them back when freed. By default that limit rises with what the program frees, and
  // the heap then keeps megabytes the demo no longer uses for the rest of the run.
  // The heap's free top goes back only past 4 MiB: a frame's own blocks grow it by one to a
  // few megabytes and free them again, and a lower limit would give those pages back and
  // fault them in anew every frame.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
}

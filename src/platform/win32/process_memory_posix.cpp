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
  // The heap's free top goes back only past 32 MiB. Mesa's software rasteriser fills and
  // frees 4 to 5 MiB of small blocks several times a frame, more on a large screen; with
  // a lower limit those pages went back and were faulted in anew each time, half the CPU
  // time of a small capture.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
}

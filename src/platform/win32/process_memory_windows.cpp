// Windows: the working set stands for the resident memory; the heap's use is summed from
// the C run-time heap's blocks.
#include <windows.h>
#include <malloc.h>
#include <psapi.h>

#include "platform/win32/process_memory.h"

QvProcessMemory QvReadProcessMemory() {
  QvProcessMemory memory;
  PROCESS_MEMORY_COUNTERS counters{};
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
    memory.peakKb = static_cast<long>(counters.PeakWorkingSetSize / 1024);
    memory.residentKb = static_cast<long>(counters.WorkingSetSize / 1024);
  }
  _HEAPINFO entry{};
  size_t used = 0;
  while (_heapwalk(&entry) == _HEAPOK)
    if (entry._useflag == _USEDENTRY) used += entry._size;
  memory.heapInUseKb = used / 1024;
  return memory;
}

// Windows keeps the peak working set for the process's life.
void QvResetPeakMemory() {}

void QvReturnFreeMemory() { _heapmin(); }

// The Windows heap has no such settings; it gives large blocks back by itself.
void QvKeepHeapSmall() {}

// The process's memory as the system and the C library count it, for the loop's reports.
#pragma once

#include <cstddef>

struct QvProcessMemory {
  long peakKb = -1, residentKb = -1;  // -1 where the system does not tell
  size_t heapInUseKb = 0;             // what the heap hands out now
  size_t heapMappedKb = 0;            // of it, blocks in mappings of their own
};

QvProcessMemory QvReadProcessMemory();

// Sets the peak back to the resident memory, so that the next peak is seen on its own
// (nothing where the system keeps no such mark).
void QvResetPeakMemory();

// Hands the heap's free pages back to the system.
void QvReturnFreeMemory();

// Asks the heap, once at start, to give large blocks and its free top back to the system
// rather than keep them for the rest of a long run (nothing where the heap has no such
// settings).
void QvKeepHeapSmall();

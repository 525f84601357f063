/*
 * Keeps process-wide tallies of driver errors, failed allocations and built programs, along with
 * the last frame's counts and the last device creation failure. The QvNote and QvReport functions
 * write this state and the others read it back. At the end of a run, two of the tallies decide
 * whether a successful exit status turns into a failure.
 */
#include "platform/d3d9/device_report.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace {
std::atomic<uint32_t> g_errors{0};
std::atomic<uint32_t> g_programs{0};
std::atomic<uint32_t> g_outOfMemory{0};
std::mutex g_frameCountsLock;  // taken once a frame: a test may read from another thread
QvDeviceCounts g_frameCounts;
std::string g_createFailure;  // the thread that makes devices is the one that asks
}  // namespace

// The exchange hands over the text and leaves an empty string, so a second call without a new
// failure returns nothing.
std::string QvTakeDeviceCreateFailure() { return std::exchange(g_createFailure, std::string()); }
void QvNoteDeviceCreateFailure(const std::string& reason) { g_createFailure = reason; }

uint32_t QvDeviceErrorsSeen() { return g_errors.load(); }
void QvNoteDeviceError() { ++g_errors; }
std::string QvMemorySizeText(uint64_t bytes) {
  // The longest result, for the largest 64-bit size, is 49 characters, so it fits.
  char text[64];
  // From 1 MiB up both forms are given: 1572864 becomes "1.5 MiB (1572864 bytes)", while 1048575
  // stays "1048575 bytes".
  if (bytes >= (1u << 20))
    std::snprintf(text, sizeof text, "%.1f MiB (%llu bytes)", static_cast<double>(bytes) / (1u << 20),
                  static_cast<unsigned long long>(bytes));
  else
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  return text;
}

void QvReportOutOfMemory(const std::string& what, uint64_t bytes) {
  ++g_outOfMemory;
  std::fprintf(stderr, "render device: out of memory: %s asked for %s\n", QvMemorySizeText(bytes).c_str(),
               what.c_str());
  std::fflush(stderr);
}

uint32_t QvOutOfMemorySeen() { return g_outOfMemory.load(); }

uint32_t QvProgramsBuilt() { return g_programs.load(); }
void QvNoteProgramBuilt() { ++g_programs; }

QvDeviceCounts QvLastFrameDeviceCounts() {
  const std::lock_guard<std::mutex> hold(g_frameCountsLock);
  return g_frameCounts;
}

void QvNoteFrameDeviceCounts(const QvDeviceCounts& counts) {
  // The struct is replaced as a whole under the lock, so a reader never sees counts mixed from two
  // frames.
  const std::lock_guard<std::mutex> hold(g_frameCountsLock);
  g_frameCounts = counts;
}

int QvExitStatusWithDeviceErrors(int result) {
  const uint32_t errors = QvDeviceErrorsSeen();
  const uint32_t outOfMemory = QvOutOfMemorySeen();
  if (errors != 0) std::fprintf(stderr, "GL debug: %u driver error(s) seen\n", errors);
  if (outOfMemory != 0)
    std::fprintf(stderr, "render device: memory ran out %u time(s) (see above); what could not be made was left out\n",
                 outOfMemory);
  if (errors == 0 && outOfMemory == 0) return result;
  // A failure the program already reported keeps its own code: 3 stays 3, and only 0 becomes 1.
  return result != 0 ? result : 1;
}

#include "platform/d3d9/device_report.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {
std::atomic<uint32_t> g_errors{0};
std::atomic<uint32_t> g_programs{0};
std::mutex g_frameCountsLock;  // taken once a frame: a test may read from another thread
QvDeviceCounts g_frameCounts;
}  // namespace

uint32_t QvDeviceErrorsSeen() { return g_errors.load(); }
void QvNoteDeviceError() { ++g_errors; }
uint32_t QvProgramsBuilt() { return g_programs.load(); }
void QvNoteProgramBuilt() { ++g_programs; }

QvDeviceCounts QvLastFrameDeviceCounts() {
  const std::lock_guard<std::mutex> hold(g_frameCountsLock);
  return g_frameCounts;
}

void QvNoteFrameDeviceCounts(const QvDeviceCounts& counts) {
  const std::lock_guard<std::mutex> hold(g_frameCountsLock);
  g_frameCounts = counts;
}

int QvExitStatusWithDeviceErrors(int result) {
  const uint32_t errors = QvDeviceErrorsSeen();
  if (errors == 0) return result;
  std::fprintf(stderr, "GL debug: %u driver error(s) seen\n", errors);
  return result != 0 ? result : 1;
}

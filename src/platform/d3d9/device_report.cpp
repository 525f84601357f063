#include "platform/d3d9/device_report.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<uint32_t> g_errors{0};
std::atomic<uint32_t> g_programs{0};
}  // namespace

uint32_t QvDeviceErrorsSeen() { return g_errors.load(); }
void QvNoteDeviceError() { ++g_errors; }
uint32_t QvProgramsBuilt() { return g_programs.load(); }
void QvNoteProgramBuilt() { ++g_programs; }

int QvExitStatusWithDeviceErrors(int result) {
  const uint32_t errors = QvDeviceErrorsSeen();
  if (errors == 0) return result;
  std::fprintf(stderr, "GL debug: %u driver error(s) seen\n", errors);
  return result != 0 ? result : 1;
}

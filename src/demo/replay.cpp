#include "demo/replay.h"

#include <cstdio>

#include "demo/demo_state.h"
#include "demo/loading_state.h"
#include "engine/zel_bass_player.h"
#include "engine/zel_engine.h"
#include "engine/zel_error.h"
#include "platform/d3d9/device_report.h"
#include "platform/win32/process_memory.h"

void ResetDemoForReplay() {
  ResetDemoState();

  // The load makes a new player; the old one's stream and output go first.
  FreeAndNil(Player);
  MusicChannel = 0;

  // A new device for the next run: the driver keeps things for a device beyond what the
  // demo frees (llvmpipe keeps each finished batch of commands until it happens to reuse
  // that batch: some 20 MB of the last frames), and they go with it. Every run then loads
  // onto the same clean start.
  if (Engine != nullptr && Engine->D3D != nullptr && !Engine->RecreateDevice()) throw EzelError(Engine->ErrorText);

  // What the last run freed goes back to the system before the next load; otherwise the
  // load's new pictures and buffers can land beside the old, still resident free blocks
  // and the peak grows with every replay.
  QvReturnFreeMemory();
}

void ReportLoopMemory(int loop) {
  const QvProcessMemory memory = QvReadProcessMemory();
  // The process's peak is the largest of every loop's own peak: the kernel's mark is set
  // back to the resident memory after each report, so that the next loop's peak (its
  // unload, load and play) is seen on its own and can be held against the loop before.
  static long lifetimePeak = -1;
  if (memory.peakKb > lifetimePeak) lifetimePeak = memory.peakKb;
  // The heap in use tells a leak (it grows) from memory the allocator keeps for reuse.
  std::fprintf(stderr,
               "loop %d ended: peak memory %ld kB, peak of this loop %ld kB, resident %ld kB, heap in use %zu kB (%zu "
               "kB of it in own mappings)\n",
               loop, lifetimePeak, memory.peakKb, memory.residentKb, memory.heapInUseKb, memory.heapMappedKb);
  std::fflush(stderr);
  QvResetPeakMemory();
}

void ReportReloadMemory(const char* stage) {
  const QvProcessMemory memory = QvReadProcessMemory();
  const QvGlObjectCounts gl = QvLiveGlObjects();
  std::fprintf(stderr,
               "reload %s: resident %ld kB, heap in use %zu kB; GL objects: %u textures, %u buffers, %u framebuffers, "
               "%u vertex arrays, %u programs\n",
               stage, memory.residentKb, memory.heapInUseKb, gl.textures, gl.buffers, gl.framebuffers, gl.vertexArrays,
               gl.programs);
  std::fflush(stderr);
}

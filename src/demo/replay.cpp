#include "demo/replay.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "demo/frame_state.h"
#include "demo/loading_state.h"
#include "demo/part1.h"
#include "demo/part2.h"
#include "demo/part3.h"
#include "demo/part4.h"
#include "demo/part5.h"
#include "demo/shared_slots.h"
#include "engine/zel_bass_player.h"
#include "engine/zel_engine.h"
#include "engine/zel_error.h"
#include "engine/zel_globals.h"
#include "platform/d3d9/device_report.h"

void ResetDemoForReplay() {
  CurrentPart = 1;
  SceneStep = 0;
  SceneStartTime = 0;
  StepStartTime = 0;
  PostEffectMode = 0;
  BlurLevel = 4.0f;
  Lights = {};
  LightDirection = D3DXVECTOR3(0, 0, 0);
  // The bars of the middle scenes come in the same order every time.
  RandomSeed(0);

  part1::WaterTimer = 0;
  part1::PulseStart = 0;
  part1::PulseDown = true;
  part1::SavedZ = 0.0f;
  part1::BlinkStart = 0;
  part2::LastSpawnTime = 0;
  part2::LastShakeTime = 0;
  part2::StrobeTime = 0;
  part2::BeatTime = 0;
  part2::FirstBeat = true;
  part3::BarX1 = -30.0f;
  part3::BarX2 = -30.0f;
  part3::BeatTime = 0;
  part3::FirstBeat = true;
  part3::BeatCount = 0;
  part3::WrapperIndex = 1;
  part3::StrobeTime = 0;
  part4::LastSpawnTime = 0;
  part4::LastShakeTime = 0;
  part4::StrobeTime = 0;
  part5::FadeStart = 0;
  part5::WaterTimer = 0;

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
  malloc_trim(0);
}

namespace {

// Peak and resident memory of the process in kB, from /proc/self/status (-1 where unread).
struct ProcessMemory {
  long peak = -1, resident = -1;
};

ProcessMemory ReadProcessMemory() {
  ProcessMemory memory;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) memory.peak = std::atol(line.c_str() + 6);
    if (line.rfind("VmRSS:", 0) == 0) memory.resident = std::atol(line.c_str() + 6);
  }
  return memory;
}

// What the heap hands out now, in kB.
size_t HeapInUseKb(const struct mallinfo2& heap) { return (heap.uordblks + heap.hblkhd) / 1024; }

}  // namespace

void ReportLoopMemory(int loop) {
  if (std::getenv("QV_TIMING") == nullptr) return;
  const ProcessMemory memory = ReadProcessMemory();
  // The process's peak is the largest of every loop's own peak: the kernel's mark is set
  // back to the resident memory after each report, so that the next loop's peak (its
  // unload, load and play) is seen on its own and can be held against the loop before.
  static long lifetimePeak = -1;
  if (memory.peak > lifetimePeak) lifetimePeak = memory.peak;
  // The heap in use tells a leak (it grows) from memory the allocator keeps for reuse.
  const struct mallinfo2 heap = mallinfo2();
  std::fprintf(stderr,
               "loop %d ended: peak memory %ld kB, peak of this loop %ld kB, resident %ld kB, heap in use %zu kB (%zu "
               "kB of it in own mappings)\n",
               loop, lifetimePeak, memory.peak, memory.resident, HeapInUseKb(heap), heap.hblkhd / 1024);
  std::fflush(stderr);
  std::ofstream("/proc/self/clear_refs") << "5";
}

void ReportReloadMemory(const char* stage) {
  if (std::getenv("QV_TIMING") == nullptr) return;
  const ProcessMemory memory = ReadProcessMemory();
  const struct mallinfo2 heap = mallinfo2();
  const QvGlObjectCounts gl = QvLiveGlObjects();
  std::fprintf(stderr,
               "reload %s: resident %ld kB, heap in use %zu kB; GL objects: %u textures, %u buffers, %u framebuffers, "
               "%u vertex arrays, %u programs\n",
               stage, memory.resident, HeapInUseKb(heap), gl.textures, gl.buffers, gl.framebuffers, gl.vertexArrays,
               gl.programs);
  std::fflush(stderr);
}

// Frames per second of an empty frame (clear, no drawing) at 800 x 600 in a window, on
// the GL device: the ceiling the engine loop itself puts on the demo. Run it under
// xvfb-run or with SDL_VIDEODRIVER=offscreen; QV_BACKEND=null measures the loop alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/settings.h"
#include "engine/zel_engine.h"
#include "platform/d3d9/device.h"

namespace {

void ClearOnly(uint32_t) { Engine->D3D->ClearTarget(0xFF000000u); }
void Nothing(uint32_t) {}

void EmptyFrame(benchmark::State& state) {
  // The benchmark is a program of its own: it reads its settings as the demo's entry does.
  const QvSettings settings =
      QvReadSettings(std::vector<std::string>{}, QvGetEnv);
  QvApplyPlatformSettings(settings);
  Engine = new TzelEngine({.Caption = "Quorvendalix",
                           .UpdateProc = &Nothing,
                           .RenderProc = &ClearOnly,
                           .Device = {.Width = 800, .Height = 600}});
  if (!Engine->Ok) {
    state.SkipWithError(Engine->ErrorText.c_str());
  } else {
    MSG msg;
    for (auto _ : state) {
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      Engine->RenderFrame();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  }
  delete Engine;
  Engine = nullptr;
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

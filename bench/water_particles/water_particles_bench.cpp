// One water step (both passes and the surface upload) and one fountain frame (update and
// streak drawing), each on the recording null device.
#include <benchmark/benchmark.h>

#include "particles/null_d3d.h"
#include "particles/zel_particle.h"
#include "water/water.h"

namespace {

void BM_WaterStep(benchmark::State& state) {
  auto d3d = MakeNullD3D();
  TWater water(d3d.get());
  water.Initialize(80.0f);
  water.CreateBuffers();
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 60 == 0) water.Disturb(95, 95);  // keep the surface moving, as the scenes do
    benchmark::DoNotOptimize(water.Simulate(D3DXVECTOR3(1, 5, 1)));
    QvNull().ClearCalls();
  }
}
BENCHMARK(BM_WaterStep)->Unit(benchmark::kMicrosecond);

// The third scene's fountain: 200 particles at most, 100 emitted per frame, a quarter of
// real time at 60 frames per second.
void BM_FountainFrame(benchmark::State& state) {
  auto d3d = MakeNullD3D();
  TzelParticle fountain(d3d.get(), 512, 1024, 200);
  fountain.RandomMirror = true;
  fountain.Offset = D3DXVECTOR3(0, 2, 0);
  fountain.PointSize = 0.8f;
  const D3DXCOLOR emit(0.5f, 0.5f, 0.5f, 1.0f), fade(0.5f, 0.25f, 0.25f, 1.0f);
  const D3DXVECTOR3 origin(0, 0, 0);
  for (int i = 0; i < 120; ++i) fountain.Update(100, emit, 1.0f / 240, fade, 9.0f, origin);  // steady state
  for (auto _ : state) {
    fountain.Update(100, emit, 1.0f / 240, fade, 9.0f, origin);
    fountain.Draw();
    QvNull().ClearCalls();
  }
  state.counters["particles"] = fountain.Count;
}
BENCHMARK(BM_FountainFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

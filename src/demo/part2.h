// The second scene: a stream of wrapped bars rushing out of black fog, three abreast,
// through 95 turning fog layers, with credits, black strobes and white beat flashes.
// Its init routine also builds the bar model and the fog plane that the third and fourth
// scenes draw again.
#pragma once

#include <array>
#include <cstdint>

#include "demo/bar_stream.h"

void Part2Init();
void Part2Free();
void Part2Update(uint32_t frameTime);
void Part2Render(uint32_t frameTime);

// The scene's own state, readable by tests.
namespace part2 {

using TBarSlot = scene::TBarSlot;
constexpr int BarSlotCount = scene::BarSlotCount;
// Slots 1..100; element 0 is never used.
extern scene::TBarSlots BarSlots;
extern uint32_t LastSpawnTime;
extern uint32_t LastShakeTime;
extern uint32_t StrobeTime;  // start of the running strobe period, 0 when none runs
extern uint32_t BeatTime;    // start of the running beat, 0 before the beat clock starts
extern bool FirstBeat;       // the beat clock waits for its first beat

// Step k ends this many ms after the scene's start (index 0 unused).
constexpr std::array<uint32_t, 5> Part2Durations{0, 11351, 12973, 24324, 25946};

}  // namespace part2

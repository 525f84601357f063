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

// The scene's timeline (its state is Demo.Part2, demo_state.h).
namespace part2 {

using TBarSlot = scene::TBarSlot;
constexpr int BarSlotCount = scene::BarSlotCount;

// Step k ends this many ms after the scene's start (index 0 unused).
constexpr std::array<uint32_t, 5> Part2Durations{0, 11351, 12973, 24324, 25946};

}  // namespace part2

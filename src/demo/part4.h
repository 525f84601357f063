// The fourth scene: wrapped bars rush out of black fog again, three abreast, through the
// 95 fog layers, under a camera that unrolls, then swings its yaw, and ends in a black
// strobe. It draws the bar model and fog plane that the second scene built.
#pragma once

#include <array>
#include <cstdint>

#include "demo/bar_stream.h"

void Part4Init();
void Part4Free();
void Part4Update(uint32_t frameTime);
void Part4Render(uint32_t frameTime);

// The scene's timeline (its state is Demo.Part4, demo_state.h).
namespace part4 {

using TBarSlot = scene::TBarSlot;
constexpr int BarSlotCount = scene::BarSlotCount;

// Step k ends this many ms after the scene's start (index 0 unused).
constexpr std::array<uint32_t, 4> Part4Durations{0, 12973, 22702, 25946};

}  // namespace part4

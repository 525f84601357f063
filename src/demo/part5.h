// The closing scene: the wrapped bar of the first scene on the water again, seen from a
// closer camera; it opens on white, fades to black from the first second on and closes
// the demo 5189 ms after it began. It owns no objects of its own.
#pragma once

#include <array>
#include <cstdint>

void Part5Init();
void Part5Free();
void Part5Update(uint32_t frameTime);
void Part5Render(uint32_t frameTime);

// The scene's timeline (its state is Demo.Part5, demo_state.h).
namespace part5 {

// The demo ends this many ms after the scene's start (index 0 unused).
constexpr std::array<uint32_t, 2> Part5Durations{0, 5189};

}  // namespace part5

// The third scene: a reflective cube frame on a mirror floor under a particle fountain,
// the camera swaying; after a white flash and a credit, wrapped bars slide into the
// middle on every beat, each in the next wrapper design, with faint reflections below
// the floor; a black strobe closes it.
#pragma once

#include <array>
#include <cstdint>

void Part3Init();
void Part3Free();
void Part3Update(uint32_t frameTime);
void Part3Render(uint32_t frameTime);

// The scene's timeline (its state is Demo.Part3, demo_state.h).
namespace part3 {

// Step k ends this many ms after the scene's start (index 0 unused).
constexpr std::array<uint32_t, 5> Part3Durations{0, 6386, 12890, 23513, 25946};

// Beats are this many ms apart.
constexpr uint32_t BeatLength = 811;

}  // namespace part3

// The first scene: a wrapped bar floating on rippling water while the camera circles and
// drifts towards it; the picture comes out of black, the title pulses, and the scene ends
// in a white flash with a black strobe.
// Its init routine also builds what later scenes and the frame overlays share: the
// letterbox bar, the flash and fade planes, the overlay and credit pictures, the water
// effect and the bar model that the last scene draws again.
#pragma once

#include <array>
#include <cstdint>

class TzelSprite;

void Part1Init();
void Part1Free();
void Part1Update(uint32_t frameTime);
void Part1Render(uint32_t frameTime);

// The scene's timeline (its state is Demo.Part1, demo_state.h).
namespace part1 {

// Step k ends this many ms after the scene's start (index 0 unused).
constexpr std::array<uint32_t, 3> Part1Durations{0, 9730, 12973};

}  // namespace part1

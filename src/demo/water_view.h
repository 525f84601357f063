// The view the first and the last scene share: the rippling water, a drop every 900 ms,
// and the wrapped bar on it with its faint copy.
#pragma once

#include <cstdint>

namespace scene {

// The light and fog that the first and the last scene set up at their start.
void Part1Lights();
void Part1Fog();

// `waterTimer` is the scene's own time of the last drop.
void DrawWaterAndBar(uint32_t& waterTimer);

}  // namespace scene

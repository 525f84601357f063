// The stream of wrapped bars that rushes out of black fog three abreast through 95 fog
// layers: the second and the fourth scene run it the same way, each on its own slots
// and clocks (TBarStream, in demo_state.h).
#pragma once

#include <cstdint>

#include "demo/demo_state.h"

namespace scene {

// The stream's start: the camera 10 units back, pitched to 350 degrees with the scene's
// own yaw and roll; black fog from 40 to 60; a grey slanted light; ten rows seeded.
void SetUpBarStream(TBarStream& stream, float yawDegrees, float rollDegrees);

// One frame of the stream in a scene that shows it: a new row when one is due, every row
// moved on, and the camera target trembling.
void AnimateBarStream(TBarStream& stream, uint32_t now);
// The rows, then the fog layers over them; sceneStartTime: when the running scene began.
void DrawBarStream(const TBarStream& stream, uint32_t sceneStartTime, uint32_t now);

}  // namespace scene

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

// Ten rows 7 units apart, from z = 70 towards the viewer, all started now.
void SeedBarRows(TBarSlots& slots);
// A new row every 140 ms in the first free slot.
void SpawnBarRow(TBarSlots& slots, uint32_t& lastSpawnTime, uint32_t now);
// 50 units per second towards the viewer; gone once past z = -50.
void MoveBarRows(TBarSlots& slots, uint32_t now);
// Every 20 ms the camera target trembles around its base.
void TrembleTarget(uint32_t& lastShakeTime, uint32_t now);

void DrawBarRows(const TBarSlots& slots);
// t: ms since the scene began, drifting the layers; now: demo time, turning them.
void DrawFogLayers(uint32_t t, uint32_t now);

// One frame of the stream in a scene that shows it: a new row when one is due, every row
// moved on, and the camera target trembling.
void AnimateBarStream(TBarStream& stream, uint32_t now);
// The rows, then the fog layers over them; sceneStartTime: when the running scene began.
void DrawBarStream(const TBarStream& stream, uint32_t sceneStartTime, uint32_t now);

}  // namespace scene

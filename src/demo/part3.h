// The third scene: a reflective cube frame on a mirror floor under a particle fountain,
// the camera swaying; after a white flash and a credit, wrapped bars slide into the
// middle on every beat, each in the next wrapper design, with faint reflections below
// the floor; a black strobe closes it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/d3dx9/d3dx9.h"

class TdroObject;
class TdroObjectSet;
class TzelParticle;

void Part3Init();
void Part3Free();
void Part3Update(uint32_t frameTime);
void Part3Render(uint32_t frameTime);

// The scene's own objects and state, readable by tests.
namespace part3 {

extern TdroObject* FloorPlane;
extern TdroObjectSet* CubeSet;  // twelve edge bars, then the translucent core
extern TzelParticle* Fountain;
extern D3DXCOLOR FountainEmitColor;
extern D3DXCOLOR FountainFadeColor;

extern float BarX1;            // x of the first bar slot
extern float BarX2;            // x of the second bar slot
extern uint32_t BeatTime;      // DemoTime at which the current beat began
extern bool FirstBeat;         // the beat clock has not started yet
extern int32_t BeatCount;      // beats begun since the beat clock started
extern int32_t WrapperIndex;   // wrapper design of the newest bar
extern uint32_t StrobeTime;    // start of the running strobe period, 0 before the strobe

// Step k ends this many ms after the scene's start (index 0 unused).
constexpr std::array<uint32_t, 5> Part3Durations{0, 6386, 12890, 23513, 25946};

// Beats are this many ms apart.
constexpr uint32_t BeatLength = 811;

}  // namespace part3

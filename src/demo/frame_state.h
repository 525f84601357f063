// Where the demo stands in its scenes, the screen effect, and the routines that open and
// close every scene's render callback.
#pragma once

#include <cstdint>

class TzelRenderTarget;

// Scene sequencing.
extern int32_t CurrentPart;       // 1 at start
extern uint32_t SceneStep;        // 0: the running scene has not started yet
extern uint32_t SceneStartTime;
extern uint32_t StepStartTime;
extern uint32_t FrameCounter;     // frames closed by EndFrame; never reset

// Screen effect.
extern uint8_t PostEffectMode;    // 0 none, 1 blur
extern float BlurLevel;           // 4.0 at start
extern TzelRenderTarget* PostTarget;

// First call of every render callback: depth clear, view matrix, capture when the blur runs.
void BeginFrame();
// Last call of every render callback: screen effect, letterbox bars, overlays, frame count.
void EndFrame();

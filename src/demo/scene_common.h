// Small pieces of mechanics that several scenes run the same way: angles, fades, the
// black strobe, the directional light and the linear black fog.
#pragma once

#include <cstdint>
#include <span>

#include "platform/d3dx9/d3dx9.h"

class TzelSprite;

namespace scene {

float Radians(float degrees);

// Round(x), with spans far past a fade capped first, so the rounding stays in the
// integer range whatever a long pause did to the clock.
int32_t RoundSpan(double x);
// max(0, 255 - round(x)) and min(255, round(x)), x capped as above.
uint8_t FadingOut(double x);
uint8_t FadingIn(double x);

// One frame of the black strobe: the fade plane is black in the frames less than 40 ms
// into a period; a period ends at its first frame more than 80 ms after its start.
// `clock` is the scene's own strobe clock (0: no period has begun).
// With ReduceFlashing a period begins only when the flash limiter allows it, so the
// strobe runs at most three times a second, and its black is half strength.
void BlackStrobeStep(uint32_t& clock, uint32_t now);

// Reduced flashing (the viewer's choice, after WCAG 2.3.1's general flash threshold):
// every white flash and black strobe period starts at least FlashGapMs after the one
// before (so at most three begin in any second), at half its contrast. The timeline is
// the same; a flash that would come too soon is left out.
constexpr uint32_t FlashGapMs = 334;
// True when a flash may begin at `now` (always without ReduceFlashing); a true answer
// counts as a flash begun.
bool FlashMayBegin(uint32_t now);
// The white flash plane's alpha for a flash that began at demo time `onset`.
void SetFlash(uint8_t alpha, uint32_t onset);
// Forgets every flash (the demo's start).
void ResetFlashes();

// Down and to the side, 30 degrees round from the x axis.
D3DXVECTOR3 SlantedLightDirection();

// Light 0: white ambient, a directional light of grey `diffuse` along `direction`.
void SetUpLight(float diffuse, const D3DXVECTOR3& direction);

// Linear black range fog from `start` to `end`; switched on only while a scene renders.
void SetUpFog(float start, float end);

// Once the scene time t reaches the end of the running step, the next step begins; after
// the last one the next scene takes over, from step 0.
void NextStep(uint32_t t, std::span<const uint32_t> stepEnds);

// Every scene frame starts on black with the fog on, and switches the fog off before it
// ends (the first scene draws its title in between).
void BeginFoggedFrame();
void FogOff();
void EndFoggedFrame();

void DrawWhenVisible(TzelSprite* sprite);

// A credit that fades out over the first 3.8 s of its step (s: ms since the step began).
void DrawCredit(TzelSprite* credit, uint32_t s);

}  // namespace scene

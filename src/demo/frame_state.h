// The routines that open and close every scene's render callback; the state they read is
// in demo_state.h.
#pragma once

// First call of every render callback: depth clear, view matrix, capture when the blur runs.
void BeginFrame();
// Last call of every render callback: screen effect, letterbox bars, overlays, frame count.
void EndFrame();

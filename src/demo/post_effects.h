// The screen blur: a capture target of screen size drawn back through a pixel shader.
#pragma once

// The blur's taps lie a number of pixels apart. A capture that renders N times larger
// than it saves (supersampling) sets N here, so that the blur covers the same share of the
// picture; 1 everywhere else.
extern float BlurPixelScale;

// Called by the load sequence right after the archive is opened.
void CreatePostTarget();
// Compiles the blur shader from the archive entry "pshBlur"; a failure leaves it null.
void LoadPostEffects();
void FreePostEffects();
// Sets the shader of the selected screen effect before the capture target's quad is drawn.
void ApplyScreenEffect();

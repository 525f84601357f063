// A headless OpenGL device for tests: its own hidden window, a back buffer of the given size
// with a depth buffer, no vertical sync unless another presentation interval is asked for.
// Runs under SDL_VIDEODRIVER=offscreen.
#pragma once

#include "platform/d3d9/device.h"

// Null when no OpenGL 3.3 context can be made.
IDirect3DDevice9* QvMakeTestGlDevice(UINT width, UINT height, UINT interval = D3DPRESENT_INTERVAL_IMMEDIATE);

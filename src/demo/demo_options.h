// The demo's options: written by the setup flow (or the command line) and read by the
// entry sequence when it opens the window and device.
#pragma once

#include <cstdint>

extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
extern int32_t ScreenRefresh;
extern bool FullScreen;
extern bool VSync;
extern bool PostProcess;
// Every white flash and black strobe at most three times a second and at half contrast.
extern bool ReduceFlashing;

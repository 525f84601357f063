/*
 * Defines the option globals, zero or false until something writes them.
 */
#include "demo/demo_options.h"

int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;
int32_t ScreenRefresh = 0;
bool FullScreen = false;
bool VSync = false;
bool PostProcess = false;
bool ReduceFlashing = false;

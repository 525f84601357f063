// The one scale of everything the demo lays out in screen pixels (logo overlays, the
// frame-rate text): the pictures were drawn for 800 x 600, and the largest copy of that
// layout that fits the back buffer keeps every picture whole and in proportion.
#pragma once

#include <cstdint>

// min(width / 800, height / 600): 1 at 800 x 600, 1.28 at 1024 x 768, 1.6 at 1280 x 1024,
// 1.8 at 1920 x 1080. Sizes of 0 or less give 1.
float ScreenScale(int32_t width, int32_t height);

// A length of the 800 x 600 layout at this screen's scale, rounded to whole pixels.
int32_t ScaledPixels(int32_t length, int32_t width, int32_t height);

// The one scale of everything the demo lays out in screen pixels (logo overlays, the
// frame-rate text): the pictures were drawn for 800 x 600, and the largest copy of that
// layout that fits the back buffer keeps every picture whole and in proportion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// min(width / 800, height / 600): 1 at 800 x 600, 1.28 at 1024 x 768, 1.6 at 1280 x 1024,
// 1.8 at 1920 x 1080. Sizes of 0 or less give 1.
float ScreenScale(int32_t width, int32_t height);

// A length of the 800 x 600 layout at this screen's scale, rounded to whole pixels.
int32_t ScaledPixels(int32_t length, int32_t width, int32_t height);

// Screen pictures are stored at their 800 x 600 size under their own name and, drawn anew
// for larger screens, at whole multiples of it under "NAME@2x", "NAME@4x", "NAME@5x".
std::string PictureVariantName(const std::string& name, int density);

// The multiples to try, best first, for a picture drawn `scale` times its 800 x 600 size:
// the smallest that is at least as large as drawn (1 for a scale of 1 or less), then the
// larger ones, then the smaller ones from the largest down, for an archive without it.
std::vector<int> PictureDensities(float scale);
